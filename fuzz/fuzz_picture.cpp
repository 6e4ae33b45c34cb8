// Background pictures: any bytes are either refused or read as one of the
// supported kinds (JPEG, PNG, GIF, TIFF, BMP, told by their first bytes),
// within the size bounds.

#include "pictures/Pictures.h"
#include "pictures/PictureCorner.h"
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const platform::Picture picture = pictures::decodePicture(bytes);
    if (picture.isNull())
        return 0;
    const QSize own = picture.ownSize;
    if (pictures::pictureFormatOf(bytes).isEmpty() || qint64(own.width()) * own.height() > pictures::kMaxPicturePixels
        || picture.pixels.size() != pictures::keptPictureSize(own)) {
        std::fprintf(stderr, "fuzz_picture: a picture outside the supported kinds or bounds was read\n");
        std::abort();
    }
    // Only a picture kept with fewer pixels than its own has a corner, and
    // that of the corner's size.
    if (!picture.corner.isNull()
        && (picture.pixels.size() == own || picture.corner.size() != pictures::pictureCornerSize(own))) {
        std::fprintf(stderr, "fuzz_picture: a corner of the wrong size was kept\n");
        std::abort();
    }
    return 0;
}
