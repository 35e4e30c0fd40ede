#include "internal_control/ucons_historico_cliente_controle_interno_vencimentos.h"

#include "frames/menu_principal.h"
#include "frames/uprogresso.h"
#include "services/mensagem_programas.h"
#include "services/udm.h"
#include "platform/db/query.h"

#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

Tfrmcons_historico_cliente_controle_interno_vencimentos::Tfrmcons_historico_cliente_controle_interno_vencimentos(
    QWidget* parent)
    : TfrmVisaoHistorico(QStringLiteral("frmcons_historico_cliente_controle_interno_vencimentos"),
                         QStringLiteral("Consulta dos Vencimentos do Controle Interno..."), parent)
{
    AbrirParametrosEmpresa();
    qrreceber = novaConsulta();
    auto* raiz = new QVBoxLayout(this);
    AbrirBarraProgresso(0, QStringLiteral("Comunicando com o Servidor. Aguarde..."), true);
    dbreceber = gradeParcelasReceber(*qrreceber);
    if (frmbarra_progresso)
        frmbarra_progresso->fechar();
    raiz->addWidget(dbreceber, 1);
    raiz->addWidget(botaoSair(QStringLiteral("&Sair")), 0, Qt::AlignRight);
    resize(460, 360);
}

Tfrmcons_historico_cliente_controle_interno_vencimentos::~Tfrmcons_historico_cliente_controle_interno_vencimentos() =
    default;
