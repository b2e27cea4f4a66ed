// The library's whole process-wide state (state_module.h): taken when a
// fixture sets a test up and put back when it tears it down, so that no test
// sees what another left. Every fixture of the library's tests uses this one
// (TolvexTest, TolvexSession).
#ifndef QUARTO_TEST_MODULE_STATE_SNAPSHOT_H
#define QUARTO_TEST_MODULE_STATE_SNAPSHOT_H

#include <algorithm>
#include <cstddef>

#include "state_module.h"

class ModuleStateSnapshot {
public:
    ModuleStateSnapshot() { Take(); }

    void Take()
    {
        EachPiece(*this, [](auto &saved, const auto &live) { Copy(live, saved); });
    }

    void Restore() const
    {
        EachPiece(*this, [](const auto &saved, auto &live) { Copy(saved, live); });
    }

private:
    // The one list of the state: visit(saved, live) for each piece, saved
    // const when self is.
    template <typename Self, typename Visit> static void EachPiece(Self &self, Visit visit)
    {
        visit(self.log_, m_Log);
        visit(self.confFileName_, m_ConfFileName);
        visit(self.isSslAvailable_, m_IsSSLAvailable);
        visit(self.majorVersion_, m_TcpSocketIFMajorVersion);
        visit(self.challenge_, m_Challenge);
        visit(self.deviceInfo_, m_DeviceInfo);
        visit(self.deviceCapability_, m_DeviceCapability);
        visit(self.targetDeviceId_, m_TargetDeviceID);
        visit(self.scanStarted_, m_bScanStarted);
        visit(self.compressionMode_, m_CompressionMode);
        visit(self.xResolution_, m_XResolution);
        visit(self.yResolution_, m_YResolution);
        visit(self.pixelsPerLine_, m_PixelsPerLine);
        visit(self.bytesPerLine_, m_BytesPerLine);
        visit(self.linesPerPage_, m_LinesPerPage);
        visit(self.bitsPerPixel_, m_BitsPerPixel);
        visit(self.bytesTotal_, m_BytesTotal);
        visit(self.jobRegistered_, m_fJobRegistered);
        visit(self.inverse_, m_bInverse);
    }

    template <typename T> static void Copy(const T &from, T &to) { to = from; }
    template <typename T, size_t N> static void Copy(const T (&from)[N], T (&to)[N])
    {
        std::copy(from, from + N, to);
    }

    CLogwriter log_;
    char confFileName_[kConfFileNameSize] = {};
    int32_t isSslAvailable_ = 0;
    int32_t majorVersion_ = 0;
    uint8_t challenge_[kChallengeSize] = {};
    _DEVINFO deviceInfo_ = {};
    DEVICECAPABILITY deviceCapability_ = {};
    uint32_t targetDeviceId_ = 0;
    int32_t scanStarted_ = 0;
    int32_t compressionMode_ = 0;
    int32_t xResolution_ = 0;
    int32_t yResolution_ = 0;
    int32_t pixelsPerLine_ = 0;
    int32_t bytesPerLine_ = 0;
    int32_t linesPerPage_ = 0;
    int32_t bitsPerPixel_ = 0;
    uint32_t bytesTotal_ = 0;
    int32_t jobRegistered_ = 0;
    int32_t inverse_ = 0;
};

#endif
