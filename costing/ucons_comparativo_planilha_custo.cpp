#include "costing/ucons_comparativo_planilha_custo.h"
#include "platform/ui/screen.h"

#include "costing/grade_custos.h"
#include "costing/relatorios_custos.h"
#include "frames/formularios.h"
#include "frames/relatorio_base.h"
#include "frames/uprogresso.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/db/transaction.h"
#include "platform/report/preview.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

Tfrmcons_comparativo_planilha_custo::Tfrmcons_comparativo_planilha_custo(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcons_comparativo_planilha_custo"), parent)
{
    setWindowTitle(
        QStringLiteral("Consulta do Comparativo do Custo da Planilha dos Produtos x Custo Padrão dos Materiais..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    tbtemp = std::make_unique<db::MemoryTable>();
    tbtemp->addField(QStringLiteral("NUMERO"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("EMISSAO"), db::FieldType::Date);
    tbtemp->addField(QStringLiteral("PRODUTO"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("DESCRICAO"), db::FieldType::VarChar, 120);
    tbtemp->addField(QStringLiteral("REFERENCIA"), db::FieldType::VarChar, 20);
    tbtemp->addField(QStringLiteral("PRECO_CUSTO_PLANILHA"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("PRECO_CUSTO_MATERIAIS"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("PERCENTUAL_VARIACAO"), db::FieldType::Double);
    tbtemp->open();

    auto* raiz = new QVBoxLayout(this);
    DBGrid1 = CriarGradeCustos(this, QStringLiteral("DBGrid1"), *tbtemp,
                               {ColunaNumero("NUMERO", "Planilha", 60, "0"), ColunaTexto("EMISSAO", "Emissão", 80),
                                ColunaNumero("PRODUTO", "Código", 60, "0"), ColunaTexto("REFERENCIA", "Referência", 110),
                                ColunaTexto("DESCRICAO", "Descrição do Produto", 420),
                                ColunaNumero("PRECO_CUSTO_PLANILHA", "Planilha", 100, ",0.00"),
                                ColunaNumero("PRECO_CUSTO_MATERIAIS", "Materiais", 100, ",0.00"),
                                ColunaNumero("PERCENTUAL_VARIACAO", "% Variação", 90, ",0.000")},
                               false);
    raiz->addWidget(DBGrid1, 1);
    const auto botoes = BarraBotoesCustos(this, raiz, {{"Filtrar", "btnfiltrar"}, {"Imprimir", "btnimprimir"}, {"Limpar", "btnlimpar"}, {"Sair", "btnSair"}});
    btnfiltrar = botoes[0];
    btnimprimir = botoes[1];
    btnlimpar = botoes[2];
    btnSair = botoes[3];
    connect(btnfiltrar, &QPushButton::clicked, this, [this] { btnfiltrarClick(); });
    declareAction(QStringLiteral("imprimir"),
                  {[this](ui::Trigger) { btnimprimirClick(); }, btnimprimir, Qt::Key_F10, false, true});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar, Qt::Key_F5, false, true});
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    TeclaHistoricoCliente(*this);
    keys().setEnterAsTab(true);
    resize(1200, 600);
}

Tfrmcons_comparativo_planilha_custo::~Tfrmcons_comparativo_planilha_custo()
{
    report::closeAllPreviews();
}

void Tfrmcons_comparativo_planilha_custo::screenShown()
{
    btnlimparClick();
}

void Tfrmcons_comparativo_planilha_custo::btnlimparClick()
{
    linhas_.clear();
    tbtemp->emptyTable();
    btnfiltrar->setFocus();
}

void Tfrmcons_comparativo_planilha_custo::btnfiltrarClick()
{
    AbrirBarraProgresso(0, QStringLiteral("Filtrando os Produtos. Aguarde..."), true);
    tbtemp->emptyTable();
    try {
        db::Transaction tr(dm->Interbase, ParametrosTransacaoCustos());
        tr.start();
        linhas_ = ListarComparativoPlanilhas(tr, EmpresaAtual);
        tr.commit();
    } catch (...) {
        FecharBarraProgresso();
        throw;
    }
    QStringList problemas;
    for (const LinhaComparativo& l : linhas_) {
        tbtemp->appendRecord({l.numero, l.emissao, l.produto, l.descricao, l.referencia, l.precoCustoPlanilha,
                              l.precoCustoMateriais, l.percentualVariacao});
        for (const QString& p : l.problemas)
            problemas << QStringLiteral("Planilha %1: %2").arg(l.numero).arg(p);
    }
    tbtemp->first();
    FecharBarraProgresso();
    DBGrid1->setFocus();
    // A material that could not be valued is told, never counted as 0 in silence.
    if (!problemas.isEmpty())
        MensagemAtencao(problemas.join(QLatin1Char('\n')));
}

void Tfrmcons_comparativo_planilha_custo::btnimprimirClick()
{
    if (linhas_.empty()) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidos no relatório. Verifique a sua seleção..."));
        return;
    }
    const int destino = PerguntarDestinoRelatorio(true, false, this);
    TituloTelaAtiva = windowTitle();
    RelatorioCustos r;
    MontarRelatorioComparativo(r, linhas_, ImpressaoDos == 2);
    SaidaRelatorio(r.relatorio, destino, this);
}
