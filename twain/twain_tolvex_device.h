// The scanner behind the data source through the exported API of the Tolvex
// library and wirelink's cancel, as the SANE backend drives it: connect and
// log in, the capability record's ranges, the settings in the dialect of the
// device's interface version, the page's blocks, the bitmap file of
// SD_ScanToFile. Tolvex keeps one connection per process.
#ifndef QUARTO_TWAIN_TOLVEX_DEVICE_H
#define QUARTO_TWAIN_TOLVEX_DEVICE_H

#include <atomic>
#include <string>

#include "twain_device.h"

struct TolvexConnection {
    std::string host;  // address or host name, without port
    bool ssl = false;
    std::string user, password;
    std::string account, accountPassword;
};

class TolvexDevice : public ScannerDevice {
public:
    explicit TolvexDevice(TolvexConnection connection) : connection_(std::move(connection)) {}
    ~TolvexDevice() override { Close(); }

    DeviceOutcome Open() override;
    void Close() override;
    const DeviceRanges &Ranges() const override { return ranges_; }
    bool Online() override;
    DeviceOutcome FeederLoaded(bool *loaded) override;
    DeviceOutcome Configure(const DeviceScanSettings &settings,
                            DevicePageGeometry *geometry) override;
    DeviceOutcome StartPage(bool first) override;
    DeviceOutcome NextPageExists(bool *exists) override;
    DeviceOutcome ReadBlock(uint8_t *buffer, uint32_t capacity, uint32_t *count,
                            bool *last) override;
    DeviceOutcome ScanPageToFile(const std::string &path, bool first) override;
    void AbortTransfer() override;
    void Cancel() override;

private:
    TolvexConnection connection_;
    DeviceRanges ranges_;
    bool open_ = false;
    int32_t major_ = 0;  // the device's interface version
};

#endif
