#pragma once

#include <unistd.h>

namespace platform {

// An open file's descriptor, closed when it goes out of scope.
struct Descriptor {
    int fd;

    explicit Descriptor(int descriptor) : fd(descriptor) { }
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
};

} // namespace platform
