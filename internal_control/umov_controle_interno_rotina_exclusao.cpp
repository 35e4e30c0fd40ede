#include "internal_control/umov_controle_interno_rotina_exclusao.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/uprogresso.h"
#include "frames/usenha.h"
#include "internal_control/exclusao_controle_interno.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/trabalho_parcial.h"
#include "services/udm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

QLineEdit* campoDataExclusao(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setInputMask(QStringLiteral("99/99/9999"));
    e->setMaximumWidth(95);
    return e;
}

QDate dataExclusao(const QLineEdit* campo)
{
    return QDate::fromString(campo->text(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

Tfrmmov_controle_interno_rotina_exclusao::Tfrmmov_controle_interno_rotina_exclusao(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_controle_interno_rotina_exclusao"), parent)
{
    setWindowTitle(QStringLiteral("Rotina da Exclusão dos Controles Internos"));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    senhaPrevencao = [] { return SolicitarSenhaPrevencao(); };

    auto* raiz = new QVBoxLayout(this);
    auto* datas = new QGridLayout;
    edtdata_inicial = campoDataExclusao(this, "edtdata_inicial");
    edtdata_final = campoDataExclusao(this, "edtdata_final");
    datas->addWidget(new QLabel(QStringLiteral("Data Inicial"), this), 0, 0);
    datas->addWidget(new QLabel(QStringLiteral("Data Final"), this), 0, 1);
    datas->addWidget(edtdata_inicial, 1, 0);
    datas->addWidget(edtdata_final, 1, 1);
    datas->setColumnStretch(2, 1);
    raiz->addLayout(datas);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnexcluir = new QPushButton(QStringLiteral("Excluir"), this);
    btnexcluir->setObjectName(QStringLiteral("btnexcluir"));
    btnlimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    btnlimpar->setObjectName(QStringLiteral("btnlimpar"));
    btnsair = new QPushButton(QStringLiteral("&Sair"), this);
    btnsair->setObjectName(QStringLiteral("btnsair"));
    for (QPushButton* b : {btnexcluir, btnlimpar, btnsair})
        botoes->addWidget(b);
    raiz->addLayout(botoes);
    connect(btnexcluir, &QPushButton::clicked, this, &Tfrmmov_controle_interno_rotina_exclusao::btnexcluirClick);
    connect(btnlimpar, &QPushButton::clicked, this, &Tfrmmov_controle_interno_rotina_exclusao::btnlimparClick);
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    keys().addAction({Qt::Key_F2, Qt::NoModifier,
                      [this] {
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
                      },
                      true});
    keys().setEnterAsTab(true);
    keys().setArrowsMoveFocus(true);
    keys().setEscapeCloses(true);
    resize(420, 130);
}

void Tfrmmov_controle_interno_rotina_exclusao::screenShown()
{
    btnlimparClick();
}

void Tfrmmov_controle_interno_rotina_exclusao::btnlimparClick()
{
    const QDate hoje = HojeEstacao();
    edtdata_inicial->setText(PrimeiroDiaMes(hoje).toString(QStringLiteral("dd/MM/yyyy")));
    edtdata_final->setText(UltimoDiaMes(hoje).toString(QStringLiteral("dd/MM/yyyy")));
    edtdata_inicial->setFocus();
    edtdata_inicial->selectAll();
}

void Tfrmmov_controle_interno_rotina_exclusao::btnexcluirClick()
{
    const QDate inicial = dataExclusao(edtdata_inicial), final_ = dataExclusao(edtdata_final);
    if (!inicial.isValid()) {
        MensagemAtencao(QStringLiteral("Data Inicial não Informado ou Inválido. Verifique..."));
        edtdata_inicial->setFocus();
        return;
    }
    if (!final_.isValid()) {
        MensagemAtencao(QStringLiteral("Data Final não Informado ou Inválido. Verifique..."));
        edtdata_final->setFocus();
        return;
    }
    if (final_ < inicial) {
        MensagemAtencao(QStringLiteral("A Data Inicial não pode ser Maior que a Data Final. Verifique..."));
        edtdata_inicial->setFocus();
        return;
    }
    MensagemAtencao(QStringLiteral(
        "Excluíndo os Controles Internos o Sistema irá Estornar todas as Parcelas do Contas a Receber."));
    ContagemExclusaoCI contagem;
    {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        contagem = ContarExclusaoControleInterno(tr, EmpresaAtual, inicial, final_);
        tr.commit();
    }
    const QString di = inicial.toString(QStringLiteral("dd/MM/yyyy")), df = final_.toString(QStringLiteral("dd/MM/yyyy"));
    if (!Confirmar(QStringLiteral("Desejas Realmente Excluir os Controles Internos Emitidos pela \r") +
                   ParsisEmpresaAtual().INSTITUICAO().trimmed() + QStringLiteral("  do Período de ") + di +
                   QStringLiteral(" à ") + df + QStringLiteral(" ?\r\r") +
                   QStringLiteral("Controles Internos: %1\rTítulos a Receber: %2\rTítulos já Recebidos: %3")
                       .arg(contagem.documentos)
                       .arg(contagem.titulos)
                       .arg(contagem.titulosLiquidados)))
        return;
    // Settled titles go with their documents only under the supervisor's password.
    if (contagem.titulosLiquidados > 0 && !senhaPrevencao())
        return;
    AbrirBarraProgresso(contagem.documentos, QStringLiteral("Excluíndo os Dados. Aguarde..."));
    const int passo = std::max(1, static_cast<int>(std::ceil(contagem.documentos * 0.01)));
    const auto r = ExcluirControlesInternosPeriodo(
        dm->Interbase, EmpresaAtual, inicial, final_,
        [passo](int feitos, int) {
            if (feitos > 0 && feitos % passo == 0)
                AvancarBarraProgresso(passo, QStringLiteral("Excluindo os Dados..."));
            else
                AvancarBarraProgresso(0);
            return true;
        },
        [](const LogExclusaoCI& l) {
            GravarLogSistema(UsuarioAtual, TelaAtual, l.referencia, QStringLiteral("Exclusão"), l.observacao);
        });
    FecharBarraProgresso();
    if (!r.erro.isEmpty()) {
        // What went stays gone: the user is told how far it got.
        MensagemAtencao(MensagemParadaPorLinha(
            r.excluidos == 0 ? QStringLiteral("Nenhum Controle Interno foi excluído")
                             : QStringLiteral("Foram excluídos %1 Controle(s) Interno(s) e seus títulos (até o Nº %2)")
                                   .arg(r.excluidos)
                                   .arg(r.ultimoExcluido),
            QStringLiteral("a exclusão parou no Nº %1").arg(r.parouNo), r.erro,
            QStringLiteral("O Nº %1 e os seguintes do período não foram excluídos.").arg(r.parouNo),
            QStringLiteral("excluir os restantes")));
        return;
    }
    MensagemAtencao(QStringLiteral("Controle Interno do Periodo de ") + di + QStringLiteral(" à ") + df +
                    QStringLiteral(" Excluído com Sucesso..."));
}
