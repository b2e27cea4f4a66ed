/*
 * Stand-ins for the Windows Sockets 2 calls, for hosts other than Windows.
 * Declarations are our own: the socket calls that POSIX shares with Winsock
 * (socket, connect, bind, listen, accept, recv, getaddrinfo, setsockopt...)
 * are the POSIX ones; the Winsock-only names map onto POSIX here, with the
 * results and error codes Windows gives for them:
 *
 *   closesocket  close                 WSAPoll      poll
 *   ioctlsocket  FIONBIO via fcntl     WSAGetLastError  errno as WSAE* code
 *   WSARecv      recvmsg (no overlapped I/O)
 *   WSAStartup   nothing to do         WSACleanup   nothing to do
 *
 * send never raises SIGPIPE (it passes MSG_NOSIGNAL), as a Windows send to a
 * closed connection only fails. getsockopt(SO_ERROR) reports WSAE* codes.
 * send and getsockopt are function-like macros, so a member function of the
 * same name called with arguments would be renamed too.
 */
#ifndef QUARTO_HOST_POSIX_SOCKETS_H
#define QUARTO_HOST_POSIX_SOCKETS_H

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <arpa/inet.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h> /* gethostname, which Winsock has too */
#include <stdint.h>

#include "host/posix/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int SOCKET;
#define INVALID_SOCKET (-1)
#define SOCKET_ERROR (-1)

typedef struct pollfd WSAPOLLFD;

#define SD_RECEIVE SHUT_RD
#define SD_SEND SHUT_WR
#define SD_BOTH SHUT_RDWR

#ifndef MAKEWORD
#define MAKEWORD(low, high) ((uint16_t)(((uint8_t)(low)) | ((uint16_t)((uint8_t)(high))) << 8))
#endif

/* What WSAStartup reports; only the versions are filled. */
typedef struct HostWsaData {
    uint16_t wVersion;
    uint16_t wHighVersion;
} WSADATA;

/* Winsock error codes (WSAGetLastError, getsockopt SO_ERROR). */
#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEMSGSIZE 10040
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAESHUTDOWN 10058
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAEHOSTUNREACH 10065
#define WSASYSCALLFAILURE 10107 /* any POSIX error without a closer code */

/* Nothing to start: fills *data (may be null) with the requested version and
 * returns 0. */
int WSAStartup(uint16_t version, WSADATA *data);
/* Returns 0. */
int WSACleanup(void);

/* The calling thread's last socket error as a WSAE* code (0 when none).
 * A nonblocking connect in progress reports WSAEWOULDBLOCK, as on Windows. */
int WSAGetLastError(void);

/* Closes the socket. 0, or SOCKET_ERROR. */
int closesocket(SOCKET s);

/* Only FIONBIO: *argp nonzero makes the socket nonblocking, 0 blocking.
 * 0, or SOCKET_ERROR (WSAEINVAL for another command). */
int ioctlsocket(SOCKET s, long cmd, unsigned long *argp);

/* poll over fdCount sockets; timeoutMs < 0 waits without limit. The number of
 * ready sockets, 0 on time-out, or SOCKET_ERROR. */
int WSAPoll(WSAPOLLFD *fds, unsigned long fdCount, int timeoutMs);

/* One piece of a scattered receive: len bytes at buf. */
typedef struct HostWsaBuffer {
    unsigned long len;
    char *buf;
} WSABUF;

/* Receives into bufferCount buffers in turn, filling each before the next, in
 * one call (recvmsg). Only the blocking-style form: overlapped and completion
 * must be null (else SOCKET_ERROR with WSAEINVAL); *flags (may be null) is
 * passed to recvmsg and set to 0. 0 with *received bytes (0 at the end of the
 * stream), or SOCKET_ERROR (WSAEWOULDBLOCK on an empty nonblocking socket;
 * WSAEINVAL for more than 16 buffers). */
int WSARecv(SOCKET s, WSABUF *buffers, DWORD bufferCount, DWORD *received, DWORD *flags,
            void *overlapped, void *completion);

/* send without SIGPIPE. Bytes sent, or SOCKET_ERROR. */
int HostSocketSend(SOCKET s, const char *data, int length, int flags);
#define send(s, data, length, flags) HostSocketSend((s), (data), (length), (flags))

/* getsockopt; SO_ERROR's value is a WSAE* code. 0, or SOCKET_ERROR. */
int HostSocketGetOption(SOCKET s, int level, int name, char *value, socklen_t *length);
#define getsockopt(s, level, name, value, length) \
    HostSocketGetOption((s), (level), (name), (value), (length))

#ifdef __cplusplus
}
#endif

#endif
