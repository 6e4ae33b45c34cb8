// The page-setup file "printSetup": any bytes either give no setup or a
// setup text; a text the program takes sets up a printer whose own setup
// text is taken again and stays the same.

#include "fuzz/FuzzSupport.h"
#include "print/PageSetupStore.h"

#include <QPrinter>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    const std::optional<QByteArray> text = print::decodePrintSetupFile(fuzz::bytesOf(data, size));
    if (!text)
        return 0;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    if (!print::applySetupString(printer, QString::fromUtf8(*text)))
        return 0;
    (void)print::printableAreaPoints(printer);
    const QString written = print::setupStringOf(printer);
    QPrinter again;
    again.setOutputFormat(QPrinter::PdfFormat);
    if (!print::applySetupString(again, written) || print::setupStringOf(again) != written) {
        std::fprintf(stderr, "fuzz_printsetup: a written setup text does not read back\n%s\n", qPrintable(written));
        std::abort();
    }
    return 0;
}
