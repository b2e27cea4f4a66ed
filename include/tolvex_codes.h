/*
 * Tolvex's numbers by name: the results of its calls, the device error
 * numbers that reach a caller's error variable, and the upload kinds.
 *
 * Each list is kept once, as a macro that applies XX to every entry
 * (XX(name, value, meaning)); the enumerations below are made from it, and a
 * caller makes a name or meaning lookup the same way:
 *
 *     #define MEANING_CASE(name, value, meaning) case name: return meaning;
 *     switch (error) { TOLVEX_DEVICE_ERROR_MAP(MEANING_CASE) }
 *
 * This header is plain C and is included by Tolvex.h.
 */
#ifndef TOLVEX_CODES_H
#define TOLVEX_CODES_H

#include <stdint.h>

/* Results. Their values are the HRESULTs S_OK, S_FALSE, E_FAIL and
 * E_INVALIDARG (which keep their own names where the platform defines them),
 * and 2, which the transport's read hands up for a cancelled transfer. A
 * function may also return a negative transport result (wirelink.h). */
#define TOLVEX_RESULT_MAP(XX)                                                   \
    XX(TOLVEX_S_OK, 0, "done")                                                  \
    XX(TOLVEX_S_FALSE, 1, "the device refused or does not support the request") \
    XX(TOLVEX_CANCELLED, 2, "the transfer was cancelled")                       \
    XX(TOLVEX_E_FAIL, (int32_t)0x80004005u,                                     \
       "the exchange failed or the reply was malformed or empty")               \
    XX(TOLVEX_E_INVALIDARG, (int32_t)0x80070057u, "the library cannot encode the request")

/* Device error numbers: what a refused request leaves in the caller's error
 * variable (pError). The device reports its own numbers and the library
 * interprets none of them: it passes on those in the request's list and
 * gives TOLVEX_ERR_NOT_PASSED_ON for any other. Numbers the library sets
 * itself: TOLVEX_ERR_REFUSED (a resolution of 0), TOLVEX_ERR_SCAN_REFUSED
 * and TOLVEX_ERR_PUSH_UNAVAILABLE (push scan answers), TOLVEX_ERR_NOT_PASSED_ON
 * and TOLVEX_ERR_STACK_UNREADABLE. The meanings are those the device
 * simulator gives the numbers; where the device documents none, they say
 * which request the device refused. */
#define TOLVEX_DEVICE_ERROR_MAP(XX)                                                              \
    XX(TOLVEX_ERR_REFUSED, 2, "the device refused the request")                                  \
    XX(TOLVEX_ERR_START_ALL_REFUSED, 3, "the device refused the scan start")                     \
    XX(TOLVEX_ERR_START_ALL_DENIED, 1024, "the device refused the scan start (another cause)")   \
    XX(TOLVEX_ERR_SCAN_REFUSED, 10001,                                                           \
       "the device refused the scan or a setting, or has no page to give")                       \
    XX(TOLVEX_ERR_NO_JOB, 10002, "no scan job is registered")                                    \
    XX(TOLVEX_ERR_USER_LOGIN_REFUSED, 10003, "the device refused the user login")                \
    XX(TOLVEX_ERR_ACCOUNT_LOGIN_REFUSED, 10004, "the device refused the account login")          \
    XX(TOLVEX_ERR_WRONG_LOGIN, 10005, "a wrong or missing name or password")                     \
    XX(TOLVEX_ERR_LOGIN_DENIED, 10006, "the device refused the login (another cause)")           \
    XX(TOLVEX_ERR_NOT_PASSED_ON, 10007, "the device gave no error that this request passes on")  \
    XX(TOLVEX_ERR_JOB_REFUSED, 10008, "the device refused the scan job")                         \
    XX(TOLVEX_ERR_DOCUMENT_REFUSED, 10009, "the device refused the document or page request")    \
    XX(TOLVEX_ERR_LOGIN_NOT_ALLOWED, 10010, "the device does not allow this login")              \
    XX(TOLVEX_ERR_ACCESS_DENIED, 10011, "the device denied the login or the box")                \
    XX(TOLVEX_ERR_PARAM_X_RESOLUTION, 10012, "the device refused the record's X resolution")     \
    XX(TOLVEX_ERR_PARAM_Y_RESOLUTION, 10013, "the device refused the record's Y resolution")     \
    XX(TOLVEX_ERR_PARAM_PIXEL_CLASS, 10014, "the device refused the record's pixel class")       \
    XX(TOLVEX_ERR_PARAM_BIT_DEPTH, 10015, "the device refused the record's bit depth")           \
    XX(TOLVEX_ERR_PARAM_COMPRESSION, 10016, "the device refused the record's compression")       \
    XX(TOLVEX_ERR_PARAM_DUPLEX, 10017, "the device refused the record's duplex value")           \
    XX(TOLVEX_ERR_PARAM_LDA, 10018, "the device refused the record's low density adjustment")    \
    XX(TOLVEX_ERR_PARAM_FEED_DIRECTION, 10019, "the device refused the record's feed direction") \
    XX(TOLVEX_ERR_PARAM_BINDING, 10020, "the device refused the record's binding")               \
    XX(TOLVEX_ERR_PARAM_SCAN_TYPE, 10021, "the device refused the record's scan type")           \
    XX(TOLVEX_ERR_PARAM_SCAN_MODE, 10022, "the device refused the record's scan mode")           \
    XX(TOLVEX_ERR_PARAM_PAPER_SIZE, 10023, "the device refused the record's paper size")         \
    XX(TOLVEX_ERR_NO_IMAGE_INFO, 10501, "the device has no image information to give")           \
    XX(TOLVEX_ERR_JOB_NOT_REGISTERED, 10502, "the device refused to register the scan job")      \
    XX(TOLVEX_ERR_SETTING_REFUSED, 10503, "the device refused the setting")                      \
    XX(TOLVEX_ERR_NO_BOX, 11000, "no such box, or no box selected")                              \
    XX(TOLVEX_ERR_BOX_PASSWORD, 11001, "the box password is wrong or missing")                   \
    XX(TOLVEX_ERR_NO_DOCUMENT, 11002, "no such document in the box")                             \
    XX(TOLVEX_ERR_NO_PAGE, 11003, "no such page in the document")                                \
    XX(TOLVEX_ERR_DOCUMENT_DATA, 11004, "the device cannot give the document's data")            \
    XX(TOLVEX_ERR_PAGE_RANGE, 11005, "the page range is not valid")                              \
    XX(TOLVEX_ERR_DOCUMENT_LOCKED, 11007, "the document is locked")                              \
    XX(TOLVEX_ERR_DATA_REFUSED, 12001, "the device refused to give the data")                    \
    XX(TOLVEX_ERR_SCANNER_REFUSED, 12002, "the scanner refused the request")                     \
    XX(TOLVEX_ERR_SCANNER_UNAVAILABLE, 12003, "the scanner is not available")                    \
    XX(TOLVEX_ERR_STACK_UNREADABLE, 20001, "the device's error stack could not be read")         \
    XX(TOLVEX_ERR_PUSH_UNAVAILABLE, 20002, "the device cannot start a push scan")

/* Upload kinds: the records a device sends (SCL row 4, ESC *s<kind>U). */
#define TOLVEX_UPLOAD_MAP(XX)                                                          \
    XX(TOLVEX_UPLOAD_DOCUMENT_INFO, 256, "document information, with its length only") \
    XX(TOLVEX_UPLOAD_BOX_INFO, 257, "box information, counted")                        \
    XX(TOLVEX_UPLOAD_DEVICE_CAPABILITY, 258, "the device capability record")           \
    XX(TOLVEX_UPLOAD_DEVICE_INFO, 259, "the device information record")                \
    XX(TOLVEX_UPLOAD_DOCUMENT_INFO_COUNTED, 260, "document information, counted")      \
    XX(TOLVEX_UPLOAD_CHALLENGE, 261, "the login challenge")                            \
    XX(TOLVEX_UPLOAD_DEVICE_INFO2, 264, "the device information record, second form")  \
    XX(TOLVEX_UPLOAD_SCAN_IMAGE_INFO, 265, "the scan image information record")

#define TOLVEX_CODE_ENUMERATOR(name, value, meaning) name = (value),

typedef enum tolvex_result { TOLVEX_RESULT_MAP(TOLVEX_CODE_ENUMERATOR) } tolvex_result;
typedef enum tolvex_device_error {
    TOLVEX_DEVICE_ERROR_MAP(TOLVEX_CODE_ENUMERATOR)
} tolvex_device_error;
typedef enum tolvex_upload_kind { TOLVEX_UPLOAD_MAP(TOLVEX_CODE_ENUMERATOR) } tolvex_upload_kind;

#undef TOLVEX_CODE_ENUMERATOR

#endif
