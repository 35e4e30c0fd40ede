#include "costing/umov_planilha_custo_produto_gasmour.h"

#include "costing/planilha_custo.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The rates a new sheet starts with.
const QList<QPair<const char*, double>>& aliquotasPadraoPlanilhaCliente()
{
    static const QList<QPair<const char*, double>> padrao{
        {"SN_IMPOSTO_ALIQUOTA", 12.11},          {"LR_IMPOSTO_ALIQUOTA", 17.00},
        {"LR_PIS_ALIQUOTA", 1.65},               {"LR_COFINS_ALIQUOTA", 7.60},
        {"SN_COMISSAO_INTERNA_ALIQUOTA", 4.50},  {"LR_COMISSAO_INTERNA_ALIQUOTA", 4.50},
        {"SN_COMISSAO_REPRES_ALIQUOTA", 6.00},   {"LR_COMISSAO_REPRES_ALIQUOTA", 6.00},
        {"SN_FRETE_VENDA_ALIQUOTA", 0},          {"LR_FRETE_VENDA_ALIQUOTA", 0},
        {"SN_DEVEDORES_ALIQUOTA", 0},            {"LR_DEVEDORES_ALIQUOTA", 0},
        {"SN_PUBLICIDADE_ALIQUOTA", 0},          {"LR_PUBLICIDADE_ALIQUOTA", 0},
        {"SN_CUSTO_FIXO_ALIQUOTA", 19.00},       {"LR_CUSTO_FIXO_ALIQUOTA", 19.00},
        {"SN_MARGEM_LUCRO", 15.00},              {"LR_MARGEM_LUCRO", 15.00},
        {"TAXA_JUROS_MENSAL", 3.00},             {"PERCENTUAL_MARGEM_NEGOCIACAO", 5.00},
        {"CRED_CLI_LR_SN_ICMS_ALIQUOTA", 7.00},  {"CRED_CLI_LR_SN_PIS_ALIQUOTA", 1.65},
        {"CRED_CLI_LR_SN_COFINS_ALIQUOTA", 7.60}, {"CRED_CLI_LR_LR_ICMS_ALIQUOTA", 17.00},
        {"CRED_CLI_LR_LR_PIS_ALIQUOTA", 1.65},   {"CRED_CLI_LR_LR_COFINS_ALIQUOTA", 7.60},
        {"CRED_CLI_LP_SN_ICMS_ALIQUOTA", 7.00},  {"CRED_CLI_LP_SN_PIS_ALIQUOTA", 0},
        {"CRED_CLI_LP_SN_COFINS_ALIQUOTA", 0},   {"CRED_CLI_LP_LR_ICMS_ALIQUOTA", 17.00},
        {"CRED_CLI_LP_LR_PIS_ALIQUOTA", 0},      {"CRED_CLI_LP_LR_COFINS_ALIQUOTA", 0},
    };
    return padrao;
}

QString valorPlanilhaCliente(const db::Query& q, const QString& coluna, int decimais)
{
    const db::Field f = q.field(coluna);
    return os::formatNumber(f.isNull() ? 0.0 : f.asDouble(), decimais);
}

} // namespace

Tfrmmov_planilha_custo_produto_gasmour::Tfrmmov_planilha_custo_produto_gasmour(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_planilha_custo_produto_gasmour"), parent)
{
    setWindowTitle(QStringLiteral("Planilha de Custos dos Produtos..."));
    TituloTelaAtiva = windowTitle();
    const auto campo = [this](const char* nome, bool entrada) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(!entrada);
        e->setEnabled(entrada || QByteArray(nome).startsWith("edtproduto") || QByteArray(nome).startsWith("edtdescricao"));
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    edtproduto = campo("edtproduto", false);
    edtdescricao_produto = campo("edtdescricao_produto", false);
    edtdescricao_produto->setAlignment(Qt::AlignLeft);
    edtcusto_simples_nacional = campo("edtcusto_simples_nacional", false);
    edtcusto_lucro_real = campo("edtcusto_lucro_real", false);
    edtsn_com_margem_preco_fechado = campo("edtsn_com_margem_preco_fechado", true);
    edtsn_com_margem_prazo = campo("edtsn_com_margem_prazo", true);
    edtlr_com_margem_preco_fechado = campo("edtlr_com_margem_preco_fechado", true);
    edtlr_com_margem_prazo = campo("edtlr_com_margem_prazo", true);

    auto* v = new QVBoxLayout(this);
    auto* cabecalho = new QFormLayout;
    v->addLayout(cabecalho);
    cabecalho->addRow(QStringLiteral("Produto"), edtproduto);
    cabecalho->addRow(QStringLiteral("Descrição do Produto"), edtdescricao_produto);
    cabecalho->addRow(QStringLiteral("R$ Custo S.N."), edtcusto_simples_nacional);
    cabecalho->addRow(QStringLiteral("R$ Custo L.R."), edtcusto_lucro_real);
    auto* regimes = new QHBoxLayout;
    v->addLayout(regimes);
    const auto negociado = [this, regimes](const QString& titulo, QLineEdit* preco, QLineEdit* prazo) {
        auto* g = new QGroupBox(titulo, this);
        auto* f = new QFormLayout(g);
        auto* valor = new QGroupBox(QStringLiteral("Valor Negociado"), g);
        auto* fv = new QFormLayout(valor);
        fv->addRow(QStringLiteral("Preço fechado"), preco);
        fv->addRow(QStringLiteral("Prazo"), prazo);
        f->addRow(valor);
        regimes->addWidget(g);
    };
    negociado(QStringLiteral(" Simples Nacional "), edtsn_com_margem_preco_fechado, edtsn_com_margem_prazo);
    negociado(QStringLiteral(" Lucro Real "), edtlr_com_margem_preco_fechado, edtlr_com_margem_prazo);

    auto* botoes = new QHBoxLayout;
    v->addLayout(botoes);
    botoes->addStretch();
    btnGravar = new QPushButton(QStringLiteral("Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnSair);
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { btnGravarClick(); }, btnGravar, Qt::Key_F10, false, true});
    connect(btnSair, &QPushButton::clicked, this, &QDialog::close);
    resize(720, 300);
}

Tfrmmov_planilha_custo_produto_gasmour::~Tfrmmov_planilha_custo_produto_gasmour() = default;

void Tfrmmov_planilha_custo_produto_gasmour::screenShown()
{
    abrirPlanilha();
    edtsn_com_margem_preco_fechado->setFocus();
}

void Tfrmmov_planilha_custo_produto_gasmour::screenClosing()
{
    // Nothing is kept without "Gravar".
    if (trplanilha && trplanilha->isActive())
        trplanilha->rollback();
}

void Tfrmmov_planilha_custo_produto_gasmour::abrirPlanilha()
{
    produto_ = CodigoItemSelecionado.trimmed().toInt();
    trplanilha = std::make_unique<db::Transaction>(
        dm->Interbase, QStringList{QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
    trplanilha->start();
    const QString selecao = QStringLiteral("SELECT P.*, D.DESCRICAO AS DESCRICAO_PRODUTO FROM PLANILHA_CUSTO_PRODUTO_GASMOUR P "
                                           "LEFT JOIN PRODUTO D ON D.EMPRESA = P.EMPRESA AND D.CADASTRO = P.PRODUTO "
                                           "WHERE P.EMPRESA = :EMPRESA AND P.PRODUTO = :PRODUTO");
    db::Query q(*trplanilha, selecao);
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("PRODUTO"), produto_);
    q.open();
    if (q.isEmpty()) {
        // A product's first sheet starts from the costs handed over and the
        // standard rates; an existing one keeps its stored costs.
        QStringList colunas{QStringLiteral("EMPRESA"), QStringLiteral("PRODUTO"), QStringLiteral("CUSTO_SIMPLES_NACIONAL"),
                            QStringLiteral("CUSTO_LUCRO_REAL")};
        for (const auto& [coluna, valor] : aliquotasPadraoPlanilhaCliente())
            colunas << QString::fromLatin1(coluna);
        db::Query novo(*trplanilha, QStringLiteral("INSERT INTO PLANILHA_CUSTO_PRODUTO_GASMOUR (%1) VALUES (:%2)")
                                        .arg(colunas.join(QStringLiteral(", ")), colunas.join(QStringLiteral(", :"))));
        novo.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        novo.setInt(QStringLiteral("PRODUTO"), produto_);
        novo.setDouble(QStringLiteral("CUSTO_SIMPLES_NACIONAL"), TotalComposicaoPlanilha);
        novo.setDouble(QStringLiteral("CUSTO_LUCRO_REAL"), ValorBasePlanilha);
        for (const auto& [coluna, valor] : aliquotasPadraoPlanilhaCliente())
            novo.setDouble(QString::fromLatin1(coluna), valor);
        novo.execute();
        q.close();
        q.open();
    }
    edtproduto->setText(QString::number(produto_));
    edtdescricao_produto->setText(q.field(QStringLiteral("DESCRICAO_PRODUTO")).asString());
    edtcusto_simples_nacional->setText(valorPlanilhaCliente(q, QStringLiteral("CUSTO_SIMPLES_NACIONAL"), 2));
    edtcusto_lucro_real->setText(valorPlanilhaCliente(q, QStringLiteral("CUSTO_LUCRO_REAL"), 2));
    edtsn_com_margem_preco_fechado->setText(valorPlanilhaCliente(q, QStringLiteral("SN_COM_MARGEM_PRECO_FECHADO"), 2));
    edtsn_com_margem_prazo->setText(valorPlanilhaCliente(q, QStringLiteral("SN_COM_MARGEM_PRAZO"), 0));
    edtlr_com_margem_preco_fechado->setText(valorPlanilhaCliente(q, QStringLiteral("LR_COM_MARGEM_PRECO_FECHADO"), 2));
    edtlr_com_margem_prazo->setText(valorPlanilhaCliente(q, QStringLiteral("LR_COM_MARGEM_PRAZO"), 0));
}

void Tfrmmov_planilha_custo_produto_gasmour::btnGravarClick()
{
    if (!trplanilha || !trplanilha->isActive())
        return;
    PrecosPlanilhaCliente precos;
    precos.simplesNacional = os::roundHalfAway(os::parseNumber(edtsn_com_margem_preco_fechado->text()), 4);
    precos.lucroReal = os::roundHalfAway(os::parseNumber(edtlr_com_margem_preco_fechado->text()), 4);
    db::Query grava(*trplanilha, QStringLiteral("UPDATE PLANILHA_CUSTO_PRODUTO_GASMOUR SET "
                                                "SN_COM_MARGEM_PRECO_FECHADO = :SN_PRECO, SN_COM_MARGEM_PRAZO = :SN_PRAZO, "
                                                "LR_COM_MARGEM_PRECO_FECHADO = :LR_PRECO, LR_COM_MARGEM_PRAZO = :LR_PRAZO "
                                                "WHERE EMPRESA = :EMPRESA AND PRODUTO = :PRODUTO"));
    grava.setDouble(QStringLiteral("SN_PRECO"), precos.simplesNacional);
    grava.setDouble(QStringLiteral("SN_PRAZO"), os::roundHalfAway(os::parseNumber(edtsn_com_margem_prazo->text()), 0));
    grava.setDouble(QStringLiteral("LR_PRECO"), precos.lucroReal);
    grava.setDouble(QStringLiteral("LR_PRAZO"), os::roundHalfAway(os::parseNumber(edtlr_com_margem_prazo->text()), 0));
    grava.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    grava.setInt(QStringLiteral("PRODUTO"), produto_);
    grava.execute();
    trplanilha->commit();

    PrecoVendaPlanilha = 0;
    db::Transaction trprecos(dm->Interbase);
    trprecos.start();
    const double preco = GravarPrecoVendaEmpresas(trprecos, produto_, precos, EmpresaAtual);
    trprecos.commit();
    PrecoVendaPlanilha = preco;
    close();
}
