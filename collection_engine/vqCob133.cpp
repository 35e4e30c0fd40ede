#include "collection_engine/vqCob237.h"

// Same class as bank 237 under its own code and name.
VQ_REGISTRAR_BANCO(TvqBanco133)

QString TvqBanco133::GetNomeBanco()
{
    return QStringLiteral("CRESOL");
}
