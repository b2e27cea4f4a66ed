// The library's whole process-wide state (state_module.h): taken when a
// fixture sets a test up and put back when it tears it down, so that no test
// sees what another left. Every fixture of the library's tests uses this one
// (TolvexTest, TolvexSession).
#ifndef QUARTO_TEST_MODULE_STATE_SNAPSHOT_H
#define QUARTO_TEST_MODULE_STATE_SNAPSHOT_H

#include <cstring>

#include "state_module.h"

class ModuleStateSnapshot {
public:
    ModuleStateSnapshot() { Take(); }

    void Take()
    {
        log_ = m_Log;
        std::memcpy(confFileName_, m_ConfFileName, sizeof confFileName_);
        isSslAvailable_ = m_IsSSLAvailable;
        majorVersion_ = m_TcpSocketIFMajorVersion;
        std::memcpy(challenge_, m_Challenge, sizeof challenge_);
        deviceInfo_ = m_DeviceInfo;
        deviceCapability_ = m_DeviceCapability;
        targetDeviceId_ = m_TargetDeviceID;
        scanStarted_ = m_bScanStarted;
        compressionMode_ = m_CompressionMode;
        xResolution_ = m_XResolution;
        yResolution_ = m_YResolution;
        pixelsPerLine_ = m_PixelsPerLine;
        bytesPerLine_ = m_BytesPerLine;
        linesPerPage_ = m_LinesPerPage;
        bitsPerPixel_ = m_BitsPerPixel;
        bytesTotal_ = m_BytesTotal;
        jobRegistered_ = m_fJobRegistered;
        inverse_ = m_bInverse;
    }

    void Restore() const
    {
        m_Log = log_;
        std::memcpy(m_ConfFileName, confFileName_, sizeof confFileName_);
        m_IsSSLAvailable = isSslAvailable_;
        m_TcpSocketIFMajorVersion = majorVersion_;
        std::memcpy(m_Challenge, challenge_, sizeof challenge_);
        m_DeviceInfo = deviceInfo_;
        m_DeviceCapability = deviceCapability_;
        m_TargetDeviceID = targetDeviceId_;
        m_bScanStarted = scanStarted_;
        m_CompressionMode = compressionMode_;
        m_XResolution = xResolution_;
        m_YResolution = yResolution_;
        m_PixelsPerLine = pixelsPerLine_;
        m_BytesPerLine = bytesPerLine_;
        m_LinesPerPage = linesPerPage_;
        m_BitsPerPixel = bitsPerPixel_;
        m_BytesTotal = bytesTotal_;
        m_fJobRegistered = jobRegistered_;
        m_bInverse = inverse_;
    }

private:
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
