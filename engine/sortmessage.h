// The message box of the sort engine's failures.
#ifndef LINARR_ENGINE_SORTMESSAGE_H
#define LINARR_ENGINE_SORTMESSAGE_H

// Shows text in an ownerless "Vesk Sort" box with an OK button and no icon;
// returns when the user closes it. Every reason the engine gives for a failed
// preparation is shown this way.
void ShowSortMessage(const char *text);

#endif
