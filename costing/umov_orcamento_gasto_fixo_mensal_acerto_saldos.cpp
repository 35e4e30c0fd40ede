/*
 * Settles the balances of one budget month, chosen by year and month. Showing the screen fills the
 * year list with the current company's budget years. Saving checks both choices, asks for
 * confirmation and hands the period, with the ORCAMENTO_FATURAMENTO_MENSAL setting, to
 * AcertarSaldosOrcamento inside one transaction. The log entry and the success message come after
 * the commit, so a settlement that throws leaves neither.
 */
#include "costing/umov_orcamento_gasto_fixo_mensal_acerto_saldos.h"
#include "platform/ui/screen.h"

#include "costing/grade_custos.h"
#include "costing/orcamento_gastos.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/transaction.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmmov_orcamento_gasto_fixo_mensal_acerto_saldos::Tfrmmov_orcamento_gasto_fixo_mensal_acerto_saldos(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_orcamento_gasto_fixo_mensal_acerto_saldos"), parent)
{
    setWindowTitle(QStringLiteral("Orçamento dos Gastos Fixos Mensais Acerto dos Saldos..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    auto* raiz = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cbano = new QComboBox(this);
    cbano->setObjectName(QStringLiteral("cbano"));
    cbmes = new QComboBox(this);
    cbmes->setObjectName(QStringLiteral("cbmes"));
    // The item texts are those of the month columns ("Marco" without the cedilla).
    cbmes->addItems({QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Marco"),
                     QStringLiteral("Abril"), QStringLiteral("Maio"), QStringLiteral("Junho"), QStringLiteral("Julho"),
                     QStringLiteral("Agosto"), QStringLiteral("Setembro"), QStringLiteral("Outubro"),
                     QStringLiteral("Novembro"), QStringLiteral("Dezembro")});
    // Adding items to an empty combo box selects the first one. The index goes back to -1, which
    // btngravarClick reads as "no month chosen", so January is never settled by default.
    cbmes->setCurrentIndex(-1);
    form->addRow(QStringLiteral("Ano"), cbano);
    form->addRow(QStringLiteral("Mês"), cbmes);
    raiz->addLayout(form);
    const auto botoes =
        BarraBotoesCustos(this, raiz, {{"&Atualizar", "btngravar"}, {"&Limpar", "btnlimpar"}, {"&Sair", "btnsair"}});
    btngravar = botoes[0];
    btnlimpar = botoes[1];
    btnsair = botoes[2];
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { btngravarClick(); }, btngravar, Qt::Key_F10, false, true});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar, Qt::Key_F5});
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    TeclaHistoricoCliente(*this);
    keys().setEnterAsTab(true);
    resize(420, 160);
}

void Tfrmmov_orcamento_gasto_fixo_mensal_acerto_saldos::screenShown()
{
    // The years are read again whenever this runs, hence the clear before the loop: without it
    // they would be listed twice.
    db::Transaction tr(dm->Interbase, ParametrosTransacaoCustos());
    cbano->clear();
    for (int ano : orcamento::AnosOrcamento(tr, EmpresaAtual))
        cbano->addItem(QString::number(ano));
    tr.commit();
    // Undoes the selection that the first added year brought with it, so that the year has to be
    // picked on purpose.
    cbano->setCurrentIndex(-1);
    btnlimparClick();
}

void Tfrmmov_orcamento_gasto_fixo_mensal_acerto_saldos::btnlimparClick()
{
    cbano->setFocus();
}

void Tfrmmov_orcamento_gasto_fixo_mensal_acerto_saldos::btngravarClick()
{
    if (cbano->currentIndex() < 0) {
        MensagemAtencao(QStringLiteral("Favor informar o Ano do Orçamento."));
        cbano->setFocus();
        return;
    }
    if (cbmes->currentIndex() < 0) {
        MensagemAtencao(QStringLiteral("Favor informar o Mês do Orçamento."));
        cbmes->setFocus();
        return;
    }
    const int ano = cbano->currentText().toInt();
    // The items stand in calendar order and count from 0: "Marco" is index 2 and gives month 3.
    // Reordering the list would settle the wrong month.
    const int mes = cbmes->currentIndex() + 1;
    const QString periodo = QStringLiteral("%1/%2").arg(cbmes->currentText()).arg(ano);
    if (!Confirmar(QStringLiteral("Confirma o acerto dos saldos de %1 ?").arg(periodo)))
        return;
    // Every line and the forecast of the month change together or not at all.
    db::Transaction tr(dm->Interbase, ParametrosTransacaoCustos());
    const orcamento::ResultadoAcerto r = orcamento::AcertarSaldosOrcamento(
        tr, EmpresaAtual, ano, mes, ParametroAtivo(parsis::Coluna::ORCAMENTO_FATURAMENTO_MENSAL));
    tr.commit();
    // GravarLogSistemaAtual takes no arguments, so the reference, note and status of the entry are
    // put in these globals before the call. For March of 2020 the reference ends in "Marco/2020".
    ReferenciaLog = QStringLiteral("Acerto dos Saldos do Orçamento %1").arg(periodo);
    ObservacaoLog = QStringLiteral("Linhas alteradas: %1").arg(r.linhasAlteradas);
    StatusLog = QStringLiteral("Alteração");
    GravarLogSistemaAtual();
    MensagemAtencao(QStringLiteral("Saldos atualizados com sucesso. Verifique!"));
    btnlimparClick();
}
