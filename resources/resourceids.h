// The ids of Linarr's resources and of the Sort Options dialog's controls,
// named once: resources/linarr.rc includes this header, and so does the code
// that loads the resources and reads the controls (dialog/dialogstate.h).
// It holds only #define lines of numbers, which windres, the C++ compilers
// and the native stand-in's script reader all read alike.
#ifndef LINARR_RESOURCES_RESOURCEIDS_H
#define LINARR_RESOURCES_RESOURCEIDS_H

// Dialog templates: the Sort Options dialog, and its taller variant with a
// list describing the data, which nothing loads.
#define IDD_SORT_OPTIONS 101
#define IDD_SORT_OPTIONS_DESCRIBED 102

// Controls of both templates (IDOK and IDCANCEL are Sort and Cancel).
#define IDC_KEY2_BEGIN 1005
#define IDC_KEY2_END 1006
#define IDC_KEY2_ASCENDING 1007
#define IDC_KEY2_DESCENDING 1008
#define IDC_KEY2_NUMERIC 1009
#define IDC_KEY1_BEGIN 1010
#define IDC_SORT_SELECTION 1011
#define IDC_SORT_ENTIRE_BUFFER 1012
#define IDC_KEY1_END 1014
#define IDC_SAMPLE_LIST 1015
#define IDC_CREATE_NEW_BUFFER 1016
#define IDC_KEY1_ASCENDING 1017
#define IDC_KEY1_DESCENDING 1018
#define IDC_KEY1_NUMERIC 1019
#define IDC_HELP_BUTTON 1020
#define IDC_PREPARE_SAMPLE 1021
#define IDC_DATA_DESCRIPTION 1022
#define IDC_EXPAND_TABS 1023

// The card cursors of the busy-cursor ring: the cards fanned out, then
// standing up one after another from the back (two, three, four, all five).
#define IDC_CARDS_FANNED 103
#define IDC_CARDS_THREE_UP 104
#define IDC_CARDS_TWO_UP 105
#define IDC_CARDS_FOUR_UP 106
#define IDC_CARDS_ALL_UP 107

// The card tray picture.
#define IDB_CARD_TRAY 102

#endif
