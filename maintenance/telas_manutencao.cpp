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
#include "maintenance/uespelho_banco_dados.h"
#include "maintenance/umov_exportacao_dados_entre_empresas.h"
#include "maintenance/uexportar_dados_csv.h"
#include "maintenance/reparos_suporte.h"
#include "maintenance/duplicacao_empresa.h"
#include "maintenance/ferramenta_suporte.h"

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
    RegistrarFormulario<Tfrmespelho_banco_dados>(QStringLiteral("Tfrmespelho_banco_dados"));
    RegistrarFormulario<Tfrmmov_exportacao_dados_entre_empresas>(QStringLiteral("Tfrmmov_exportacao_dados_entre_empresas"));
    RegistrarFormulario<Tfrmmov_exportacao_dados_entre_empresas_suporte>(
        QStringLiteral("Tfrmmov_exportacao_dados_entre_empresas_suporte"));
    RegistrarFormulario<Tfrmexportar_dados_csv>(QStringLiteral("Tfrmexportar_dados_csv"));
    RegistrarReparosSuporte();
    RegistrarFerramentaSuporte(QStringLiteral("Tfrmsuporte_duplicar_empresa"), FerramentaDuplicarEmpresa);
}
