// The data source's states, as the standard numbers them from the data
// source's side: 3 loaded, 4 open (capability negotiation), 5 enabled, 6 a
// transfer ready, 7 transferring. States 1 and 2 are the source manager's.
#ifndef QUARTO_TWAIN_STATE_H
#define QUARTO_TWAIN_STATE_H

enum class SourceState : int {
    Loaded = 3,
    Open = 4,
    Enabled = 5,
    TransferReady = 6,
    Transferring = 7,
};

#endif
