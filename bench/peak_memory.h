// The measured process's memory, from /proc/self/status.
#ifndef QUARTO_BENCH_PEAK_MEMORY_H
#define QUARTO_BENCH_PEAK_MEMORY_H

// Resident memory now (VmRSS), in MiB; negative when unknown.
double ResidentMiB();
// The peak resident memory (VmHWM) since the start or the last reset, MiB.
double PeakResidentMiB();
// Sets the peak back to the resident memory now (Linux 4.0 and later). False
// when the system does not allow it: the peak then counts from the start.
bool ResetPeakResident();

#endif
