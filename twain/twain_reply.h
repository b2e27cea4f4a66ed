// What a triplet gives back: the return code, and the condition code that
// DAT_STATUS reports after it.
#ifndef QUARTO_TWAIN_REPLY_H
#define QUARTO_TWAIN_REPLY_H

#include "twain_types.h"

struct TwainReply {
    TW_UINT16 returnCode = TWRC_SUCCESS;
    TW_UINT16 condition = TWCC_SUCCESS;
};

inline TwainReply Succeeded()
{
    return TwainReply{TWRC_SUCCESS, TWCC_SUCCESS};
}

inline TwainReply Failed(TW_UINT16 condition)
{
    return TwainReply{TWRC_FAILURE, condition};
}

// The value was taken changed (rounded or held to the range); the
// application reads what was taken with MSG_GETCURRENT.
inline TwainReply Changed()
{
    return TwainReply{TWRC_CHECKSTATUS, TWCC_SUCCESS};
}

inline TwainReply Replied(TW_UINT16 returnCode)
{
    return TwainReply{returnCode, TWCC_SUCCESS};
}

#endif
