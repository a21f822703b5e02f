// The text recognition process: started by TesseractTextRecognizer with the languages and the
// Tesseract data folder as arguments, it reads one image at a time on its standard input and
// answers each with the lines it read (RecognitionFrames.h). It ends at the end of its input,
// and with the thread that started it.

#include "platform/desktop/RecognitionFrames.h"
#include "platform/desktop/TesseractPageReader.h"
#include "platform/desktop/TesseractTextRecognizer.h"

#include <QCoreApplication>

#include <omp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>

using namespace tessarine;
namespace frames = tessarine::RecognitionFrames;

namespace {

frames::Status statusOf(TesseractPageReader::Outcome outcome)
{
    switch (outcome) {
    case TesseractPageReader::Outcome::lines:
        return frames::Status::lines;
    case TesseractPageReader::Outcome::noText:
        return frames::Status::noText;
    case TesseractPageReader::Outcome::engineUnavailable:
        return frames::Status::engineUnavailable;
    case TesseractPageReader::Outcome::failed:
        break;
    }
    return frames::Status::failed;
}

}  // namespace

int main(int argc, char** argv)
{
    // Nobody is left to answer once the program is gone, even in the middle of a page.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc != 3)
        return 2;
    // Recognition runs in the background while the user works: one core, lower priority.
    // Tesseract's OpenMP teams also slow down badly on a busy machine; no active level keeps
    // every parallel region on this thread.
    setpriority(PRIO_PROCESS, 0, 10);
    omp_set_max_active_levels(0);

    // Image plugins (WebP, TIFF, …) are found through the application object.
    QCoreApplication application(argc, argv);
    TesseractPageReader reader(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    constexpr int in = 0;
    constexpr int out = 1;
    for (;;) {
        const std::optional<quint32> length = frames::readLength(in);
        if (!length)
            return 0;
        std::optional<QByteArray> image = frames::readBody(in, *length, frames::maxRequestBytes);
        if (!image)
            return 0;
        TesseractPageReader::Result result = reader.read(std::move(*image));
        image.reset();
        if (!frames::writeAnswer(out, statusOf(result.outcome), result.lines.join(u'\n').toUtf8()))
            return 0;
    }
}
