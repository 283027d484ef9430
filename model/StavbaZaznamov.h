#pragma once

#include "model/colKolekciaIdentifikatorov.h"

#include <functional>
#include <vector>

class XmlUzol;

// The records of a database file's identifier elements, built on the
// processor's cores: a large file's records cost several times its parse.
class StavbaZaznamov
{
public:
    // Records prvky[prvy], prvky[prvy + 1], ... in zaznamy; the callee may
    // move them out.
    using Odovzdanie = std::function<void(size_t prvy, std::vector<IdentifikatorPtr> &zaznamy)>;

    // Builds one record per element, each as ParseXml reads it, and hands
    // them to odovzdat in their order, a run at a time, on the calling
    // thread, as soon as a run is ready. The elements' document is only
    // read meanwhile. Returns when every record is handed over, also when
    // other work holds the thread pool. What odovzdat throws leaves here,
    // once no other thread reads the document.
    static void postavit(const std::vector<XmlUzol> &prvky, const Odovzdanie &odovzdat);
};
