#include "maintenance/telas_manutencao.h"

#include "frames/formularios.h"
#include "maintenance/uBackup.h"
#include "maintenance/uatualizacao.h"
#include "maintenance/ucad_software_house.h"
#include "maintenance/uatualizacao_ftp.h"
#include "maintenance/uftp.h"
#include "maintenance/unavegador.h"
#include "maintenance/usql.h"
#include "maintenance/usuporte.h"
#include "maintenance/reparos_suporte.h"

void RegistrarTelasManutencao()
{
    RegistrarFormulario(QStringLiteral("TfrmBackup"), [] { return new TfrmBackup; });
    RegistrarFormulario<Tfrmsuporte>(QStringLiteral("Tfrmsuporte"));
    RegistrarFormulario<Tfrmatualizacao>(QStringLiteral("Tfrmatualizacao"));
    RegistrarFormulario<Tfrmsql>(QStringLiteral("Tfrmsql"));
    RegistrarFormulario<Tfrmcad_software_house>(QStringLiteral("Tfrmcad_software_house"));
    RegistrarFormulario<Tfrmftp>(QStringLiteral("Tfrmftp"));
    RegistrarFormulario<Tfrmnavegador>(QStringLiteral("Tfrmnavegador"));
    RegistrarFormulario<Tfrmatualizacao_ftp>(QStringLiteral("Tfrmatualizacao_ftp"));
    InstalarJanelaNavegador();
    RegistrarReparosSuporte();
}
