#pragma once

// A full disk for one stretch of a test: while the object lives, this process cannot make a file
// larger than Bytes. A write that goes past the limit stops part-way (EFBIG, "File too large"),
// as one stops on a full disk (ENOSPC); SIGXFSZ is ignored so the process lives on.

#include <csignal>

#include <sys/resource.h>

namespace testsupport {

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit small = m_old;
        small.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool set() const { return m_set; }

private:
    rlimit m_old {};
    bool m_set = false;
};

} // namespace testsupport
