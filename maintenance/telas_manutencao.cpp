#include "maintenance/telas_manutencao.h"

#include "frames/formularios.h"
#include "maintenance/uBackup.h"
#include "maintenance/uatualizacao.h"
#include "maintenance/usuporte.h"

void RegistrarTelasManutencao()
{
    RegistrarFormulario(QStringLiteral("TfrmBackup"), [] { return new TfrmBackup; });
    RegistrarFormulario<Tfrmsuporte>(QStringLiteral("Tfrmsuporte"));
    RegistrarFormulario<Tfrmatualizacao>(QStringLiteral("Tfrmatualizacao"));
}
