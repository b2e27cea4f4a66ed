/*
 * The one header through which product code reaches sockets. Code is written
 * once against the Windows Sockets 2 API (socket, connect, send, recv,
 * closesocket, getaddrinfo, setsockopt, getsockopt, WSAPoll, WSARecv, ioctlsocket with
 * FIONBIO, WSAGetLastError and the WSAE* codes, WSAStartup, WSACleanup).
 *
 * On Windows this is the real API; include this header before anything that
 * includes <windows.h> (host/win32.h), so the Winsock 2 declarations win.
 * Elsewhere it is our own stand-in (host/posix/sockets.h) that maps those names
 * onto POSIX sockets.
 */
#ifndef QUARTO_HOST_SOCKETS_H
#define QUARTO_HOST_SOCKETS_H

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
/* WSAPoll needs Windows Vista or later. */
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include "host/posix/sockets.h"
#endif

#endif
