// Reads an XML file into the own tree and prints how long that took, for scripts/bench-xml.sh.
//   xml_read_bench <file>
#include "base/XMLDocument.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: xml_read_bench <file>\n");
        return 2;
    }
    // Unbuffered: a buffer made after the tree is freed would time the allocator's clean-up.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QElapsedTimer timer;
    timer.start();
    // Read and freed, as xmllint --noout does with its tree.
    {
        XMLDocument document(true);
        if (!document.readFile(QString::fromLocal8Bit(argv[1])) || !document.root) {
            std::fprintf(stderr, "cannot read %s: %s\n", argv[1], document.errorText);
            return 1;
        }
    }
    std::printf("read in %lld ms\n", static_cast<long long>(timer.elapsed()));
    return 0;
}
