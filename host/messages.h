// The two message boxes of the sort: the engine's reasons and the dialog's
// failure box.
#ifndef LINARR_HOST_MESSAGES_H
#define LINARR_HOST_MESSAGES_H

// Shows text in an ownerless "Vesk Sort" box with an OK button and no icon;
// returns when the user closes it.
void ShowSortMessage(const char *text);

// Shows text in an ownerless "Vesk Sort Error!" box with the stop icon.
void ShowSortError(const char *text);

#endif
