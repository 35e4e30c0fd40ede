#include "costing/umov_planilha_custo_produto_gasmour.h"
#include "platform/ui/screen.h"

#include "costing/calculo_custos.h"
#include "costing/grade_custos.h"
#include "costing/planilha_custo.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/repeticao.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "treasury/cheques_comum.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/data_controls.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every column of the row read, by name.
QVariantMap colunasDaLinha(db::Query& q)
{
    QVariantMap m;
    for (int i = 0; i < q.fieldCount(); ++i)
        m.insert(q.field(i).name(), q.field(i).value());
    return m;
}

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

// The sales expenses of a regime, in the order of the computation's amounts.
struct Despesa {
    const char* rotulo;
    const char* coluna;
    bool soLucroReal;
};
const Despesa Despesas[8] = {{"Imposto", "IMPOSTO", false},
                             {"PIS", "PIS", true},
                             {"COFINS", "COFINS", true},
                             {"Comissão Interna", "COMISSAO_INTERNA", false},
                             {"Comissão Repres.", "COMISSAO_REPRES", false},
                             {"Frete de Vendas", "FRETE_VENDA", false},
                             {"Devedores Duvidosos", "DEVEDORES", false},
                             {"Propaganda - Public.", "PUBLICIDADE", false}};
const char* const Prazos[9] = {"A_VISTA", "7_DIAS", "14_DIAS", "21_DIAS", "28_DIAS",
                               "35_DIAS", "42_DIAS", "49_DIAS", "56_DIAS"};
const char* const Regimes[2] = {"SN_", "LR_"};
const char* const GruposCredito[4] = {"CRED_CLI_LR_SN_", "CRED_CLI_LR_LR_", "CRED_CLI_LP_SN_", "CRED_CLI_LP_LR_"};

QString c(const char* a, const char* b = "", const char* d = "")
{
    return QString::fromLatin1(a) + QString::fromLatin1(b) + QString::fromLatin1(d);
}

} // namespace

Tfrmmov_planilha_custo_produto_gasmour::Tfrmmov_planilha_custo_produto_gasmour(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_planilha_custo_produto_gasmour"), parent)
{
    setWindowTitle(QStringLiteral("Planilha de Custos dos Produtos..."));
    TituloTelaAtiva = windowTitle();
    montarTela();
    resize(1340, 720);
}

Tfrmmov_planilha_custo_produto_gasmour::~Tfrmmov_planilha_custo_produto_gasmour() = default;

QLineEdit* Tfrmmov_planilha_custo_produto_gasmour::entrada(const QString& coluna)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("edt") + coluna.toLower());
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(95);
    campos_.insert(coluna, e);
    entradas_.insert(coluna, true);
    // Named after its column ("Taxa Juros Mensal") where it is refused.
    QStringList palavras = coluna.toLower().split(QLatin1Char('_'), Qt::SkipEmptyParts);
    for (QString& p : palavras)
        p[0] = p[0].toUpper();
    ui::takesTypedNumber(e, palavras.join(QLatin1Char(' ')));
    // Leaving any input works the sheet out again.
    connect(e, &QLineEdit::editingFinished, this, [this] { CalcularPlanilha(); });
    return e;
}

QLineEdit* Tfrmmov_planilha_custo_produto_gasmour::calculado(const QString& coluna)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("edt") + coluna.toLower());
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(95);
    e->setEnabled(false);
    campos_.insert(coluna, e);
    return e;
}

void Tfrmmov_planilha_custo_produto_gasmour::montarTela()
{
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    edtproduto = new QLineEdit(this);
    edtproduto->setObjectName(QStringLiteral("edtproduto"));
    edtdescricao_produto = new QLineEdit(this);
    edtdescricao_produto->setObjectName(QStringLiteral("edtdescricao_produto"));
    for (QLineEdit* e : {edtproduto, edtdescricao_produto}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    edtproduto->setMaximumWidth(80);
    edtcusto_simples_nacional = calculado(QStringLiteral("CUSTO_SIMPLES_NACIONAL"));
    edtcusto_lucro_real = calculado(QStringLiteral("CUSTO_LUCRO_REAL"));
    topo->addWidget(new QLabel(QStringLiteral("Produto"), this));
    topo->addWidget(edtproduto);
    topo->addWidget(new QLabel(QStringLiteral("Descrição do Produto"), this));
    topo->addWidget(edtdescricao_produto, 1);
    topo->addWidget(new QLabel(QStringLiteral("R$ Custo S.N."), this));
    topo->addWidget(edtcusto_simples_nacional);
    topo->addWidget(new QLabel(QStringLiteral("R$ Custo L.R."), this));
    topo->addWidget(edtcusto_lucro_real);
    raiz->addLayout(topo);

    // Each regime is a column pair: its rates, then its negotiated price over
    // its term prices (one line per term), so the sheet fits a 1366x768
    // display without scrolling.
    auto* regimes = new QHBoxLayout;
    for (const char* r : Regimes) {
        const bool lucroReal = QLatin1String(r) == QLatin1String("LR_");
        auto* g = new QGroupBox(lucroReal ? QStringLiteral(" Lucro Real ") : QStringLiteral(" Simples Nacional "), this);
        auto* l = new QGridLayout(g);
        l->setVerticalSpacing(3);
        int linha = 0;
        for (const Despesa& d : Despesas) {
            if (d.soLucroReal && !lucroReal)
                continue;
            const QString rotulo = lucroReal && QLatin1String(d.coluna) == QLatin1String("IMPOSTO")
                                       ? QStringLiteral("ICMS")
                                       : QString::fromUtf8(d.rotulo);
            l->addWidget(new QLabel(rotulo, g), linha, 0);
            l->addWidget(entrada(c(r, d.coluna, "_ALIQUOTA")), linha, 1);
            l->addWidget(calculado(c(r, d.coluna, "_VALOR")), linha, 2);
            ++linha;
        }
        l->addWidget(new QLabel(QStringLiteral("Total do CDV"), g), linha, 0);
        l->addWidget(calculado(c(r, "TOTAL_CDV_ALIQUOTA")), linha, 1);
        l->addWidget(calculado(c(r, "TOTAL_CDV_VALOR")), linha++, 2);
        l->addWidget(new QLabel(QStringLiteral("Custo Fixo"), g), linha, 0);
        l->addWidget(entrada(c(r, "CUSTO_FIXO_ALIQUOTA")), linha, 1);
        l->addWidget(calculado(c(r, "CUSTO_FIXO_VALOR")), linha++, 2);
        l->addWidget(new QLabel(QStringLiteral("Margem de Lucro"), g), linha, 0);
        l->addWidget(entrada(c(r, "MARGEM_LUCRO")), linha++, 1);
        const char* precos[3][2] = {{"Preço Sem Margem Negoc.", "PRECO_SEM_MARGEM"},
                                    {"Preço Com Margem Negoc.", "PRECO_COM_MARGEM"},
                                    {"Preço Equilibrado à Vista", "PRECO_EQUILIBRADO"}};
        for (const auto& p : precos) {
            l->addWidget(new QLabel(QString::fromUtf8(p[0]), g), linha, 0);
            l->addWidget(calculado(c(r, p[1])), linha++, 2);
        }
        l->setRowStretch(linha, 1);
        regimes->addWidget(g);

        auto* coluna = new QVBoxLayout;
        auto* negociado = new QGroupBox(QStringLiteral("Valor Negociado"), this);
        auto* ln = new QGridLayout(negociado);
        ln->setVerticalSpacing(3);
        ln->addWidget(new QLabel(QStringLiteral("Preço fechado"), negociado), 0, 0);
        ln->addWidget(entrada(c(r, "COM_MARGEM_PRECO_FECHADO")), 0, 1);
        QLineEdit* lucro = calculado(c(r, "SEM_MARGEM_PRECO_FECHADO"));
        lucro->setToolTip(QStringLiteral("Lucro em R$ sobre o Preço de Vendas à Vista (descontando o custo financeiro do "
                                         "Prazo de Vendas vendido."));
        ln->addWidget(lucro, 0, 2);
        ln->addWidget(new QLabel(QStringLiteral("Prazo"), negociado), 1, 0);
        ln->addWidget(entrada(c(r, "COM_MARGEM_PRAZO")), 1, 1);
        QLineEdit* percentual = calculado(c(r, "SEM_MARGEM_PRAZO"));
        percentual->setToolTip(QStringLiteral("Lucro em % sobre o Preço de Vendas à Vista (descontando o custo financeiro "
                                              "do Prazo de Vendas vendido."));
        ln->addWidget(percentual, 1, 2);
        coluna->addWidget(negociado);

        auto* prazos = new QGroupBox(lucroReal ? QStringLiteral("Lucro Real - Venda a Prazo: Prazo médio em dias")
                                               : QStringLiteral("Simples Nacional - Venda a Prazo: Prazo médio em dias"),
                                     this);
        auto* lp = new QGridLayout(prazos);
        lp->setVerticalSpacing(3);
        for (int m = 0; m < 2; ++m) {
            auto* titulo = new QLabel(m == 0 ? QStringLiteral("Preço Com Margem Negoc.")
                                             : QStringLiteral("Preço Sem Margem Negoc."),
                                      prazos);
            titulo->setWordWrap(true);
            titulo->setAlignment(Qt::AlignRight | Qt::AlignBottom);
            lp->addWidget(titulo, 0, m + 1);
        }
        const char* titulos[9] = {"À Vista", "7", "14", "21", "28", "35", "42", "49", "56"};
        for (int i = 0; i < 9; ++i) {
            lp->addWidget(new QLabel(QString::fromUtf8(titulos[i]), prazos), i + 1, 0, Qt::AlignRight);
            lp->addWidget(calculado(c(r, "COM_MARGEM_", Prazos[i])), i + 1, 1);
            lp->addWidget(calculado(c(r, "SEM_MARGEM_", Prazos[i])), i + 1, 2);
        }
        lp->setRowStretch(10, 1);
        coluna->addWidget(prazos, 1);
        regimes->addLayout(coluna);
    }
    raiz->addLayout(regimes);

    auto* baixo = new QHBoxLayout;
    auto* taxas = new QGridLayout;
    taxas->addWidget(new QLabel(QStringLiteral("Taxa Juros Mensal - À Prazo"), this), 0, 0);
    taxas->addWidget(entrada(QStringLiteral("TAXA_JUROS_MENSAL")), 0, 1);
    taxas->addWidget(new QLabel(QStringLiteral("% de Margem Negociação"), this), 1, 0);
    taxas->addWidget(entrada(QStringLiteral("PERCENTUAL_MARGEM_NEGOCIACAO")), 1, 1);
    baixo->addLayout(taxas);
    auto* credito = new QGroupBox(
        QStringLiteral("Custo final para o Cliente conforme o enquadramento tributário do Cliente sem ponderar o IPI"), this);
    auto* lc = new QHBoxLayout(credito);
    for (int cliente = 0; cliente < 2; ++cliente) {
        auto* g = new QGroupBox(cliente == 0 ? QStringLiteral("Créditos de impostos do Cliente que está no Lucro Presumido")
                                             : QStringLiteral("Créditos de impostos do Cliente que está no Lucro Real"),
                                credito);
        auto* l = new QGridLayout(g);
        l->setVerticalSpacing(3);
        l->addWidget(new QLabel(QStringLiteral("Simples"), g), 0, 1, 1, 2, Qt::AlignCenter);
        l->addWidget(new QLabel(QStringLiteral("Lucro Real"), g), 0, 3, 1, 2, Qt::AlignCenter);
        const char* impostos[3] = {"ICMS", "PIS", "COFINS"};
        for (int vendedor = 0; vendedor < 2; ++vendedor) {
            const char* grupo = GruposCredito[(cliente == 0 ? 2 : 0) + vendedor];
            for (int i = 0; i < 3; ++i) {
                if (vendedor == 0)
                    l->addWidget(new QLabel(QString::fromLatin1(impostos[i]), g), i + 1, 0);
                l->addWidget(entrada(c(grupo, impostos[i], "_ALIQUOTA")), i + 1, 1 + vendedor * 2);
                l->addWidget(calculado(c(grupo, impostos[i], "_VALOR")), i + 1, 2 + vendedor * 2);
            }
            if (vendedor == 0)
                l->addWidget(new QLabel(QStringLiteral("Preço líquido para o Cliente"), g), 4, 0);
            l->addWidget(calculado(c(grupo, "PRECO_LIQUIDO")), 4, 2 + vendedor * 2);
        }
        lc->addWidget(g);
    }
    baixo->addWidget(credito, 1);
    raiz->addLayout(baixo);

    edtsn_com_margem_preco_fechado = campos_.value(QStringLiteral("SN_COM_MARGEM_PRECO_FECHADO"));
    edtsn_com_margem_prazo = campos_.value(QStringLiteral("SN_COM_MARGEM_PRAZO"));
    edtlr_com_margem_preco_fechado = campos_.value(QStringLiteral("LR_COM_MARGEM_PRECO_FECHADO"));
    edtlr_com_margem_prazo = campos_.value(QStringLiteral("LR_COM_MARGEM_PRAZO"));

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnGravar = new QPushButton(QStringLiteral("Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnlimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    btnlimpar->setObjectName(QStringLiteral("btnlimpar"));
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnlimpar);
    botoes->addWidget(btnSair);
    raiz->addLayout(botoes);
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { btnGravarClick(); }, btnGravar, Qt::Key_F10, false, true});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar, Qt::Key_F5});
    connect(btnSair, &QPushButton::clicked, this, &QDialog::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    keys().setEnterAsTab(true);
}

void Tfrmmov_planilha_custo_produto_gasmour::screenShown()
{
    abrirPlanilha();
    campos_.value(QStringLiteral("SN_IMPOSTO_ALIQUOTA"))->setFocus(Qt::TabFocusReason); // its text selected, typed over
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
    trplanilha = std::make_unique<db::Transaction>(dm->Interbase, ParametrosTransacaoCustos());
    trplanilha->start();
    db::Query q(*trplanilha, QStringLiteral("SELECT P.*, D.DESCRICAO AS DESCRICAO_PRODUTO FROM PRODUTO D "
                                            "LEFT JOIN PLANILHA_CUSTO_PRODUTO_GASMOUR P ON P.EMPRESA = D.EMPRESA AND "
                                            "P.PRODUTO = D.CADASTRO WHERE D.EMPRESA = :EMPRESA AND D.CADASTRO = :PRODUTO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("PRODUTO"), produto_);
    q.open();
    edtproduto->setText(QString::number(produto_));
    edtdescricao_produto->setText(q.isEmpty() ? QString() : q.field(QStringLiteral("DESCRICAO_PRODUTO")).asString());
    const bool nova = q.isEmpty() || q.field(QStringLiteral("EMPRESA")).isNull();
    valores_.clear();
    lida_.reset();
    if (!nova) {
        lida_.emplace();
        for (auto it = campos_.cbegin(); it != campos_.cend(); ++it) {
            lida_->insert(it.key(), q.field(it.key()).value());
            if (!q.field(it.key()).isNull())
                valores_.insert(it.key(), q.field(it.key()).asDouble());
        }
        mostrar();
        CalcularPlanilha();
        return;
    }
    // A product's first sheet: the row exists only once saved.
    mostrar();
    btnlimparClick();
}

void Tfrmmov_planilha_custo_produto_gasmour::mostrar()
{
    for (auto it = campos_.cbegin(); it != campos_.cend(); ++it) {
        const QVariant v = valores_.value(it.key());
        const int casas = it.key().endsWith(QLatin1String("COM_MARGEM_PRAZO")) ? 0 : 2;
        it.value()->setText(v.isValid() ? os::formatNumber(v.toDouble(), casas) : QString());
    }
}

void Tfrmmov_planilha_custo_produto_gasmour::lerEntradas()
{
    for (auto it = campos_.cbegin(); it != campos_.cend(); ++it)
        if (entradas_.contains(it.key()))
            valores_.insert(it.key(), os::roundHalfEven(ui::typedNumber(it.value()), 4));
}

void Tfrmmov_planilha_custo_produto_gasmour::btnlimparClick()
{
    if (produto_ <= 0 || !Confirmar(QStringLiteral("Definir as aliquotas padrão e recalcular?")))
        return;
    valores_.insert(QStringLiteral("CUSTO_SIMPLES_NACIONAL"), os::roundHalfEven(TotalComposicaoPlanilha, 4));
    valores_.insert(QStringLiteral("CUSTO_LUCRO_REAL"), os::roundHalfEven(ValorBasePlanilha, 4));
    for (const auto& [coluna, valor] : aliquotasPadraoPlanilhaCliente())
        valores_.insert(QString::fromLatin1(coluna), valor);
    mostrar();
    CalcularPlanilha();
    campos_.value(QStringLiteral("SN_IMPOSTO_ALIQUOTA"))->setFocus(Qt::TabFocusReason); // its text selected, typed over
}

void Tfrmmov_planilha_custo_produto_gasmour::CalcularPlanilha()
{
    lerEntradas();
    const auto v = [this](const QString& coluna) { return valores_.value(coluna).toDouble(); };
    const auto opcional = [this](const QString& coluna, const std::optional<double>& x) {
        valores_.insert(coluna, x ? QVariant(*x) : QVariant());
    };
    const double juros = v(QStringLiteral("TAXA_JUROS_MENSAL"));
    const double margem = v(QStringLiteral("PERCENTUAL_MARGEM_NEGOCIACAO"));
    QStringList problemas;
    for (const char* r : Regimes) {
        const bool lucroReal = QLatin1String(r) == QLatin1String("LR_");
        custos::TaxasRegime t;
        t.custo = v(lucroReal ? QStringLiteral("CUSTO_LUCRO_REAL") : QStringLiteral("CUSTO_SIMPLES_NACIONAL"));
        double* taxas[8] = {&t.imposto, &t.pis, &t.cofins, &t.comissaoInterna, &t.comissaoRepres, &t.freteVenda,
                            &t.devedores, &t.publicidade};
        for (int i = 0; i < 8; ++i)
            if (!Despesas[i].soLucroReal || lucroReal)
                *taxas[i] = v(c(r, Despesas[i].coluna, "_ALIQUOTA"));
        t.custoFixo = v(c(r, "CUSTO_FIXO_ALIQUOTA"));
        t.margemLucro = v(c(r, "MARGEM_LUCRO"));
        t.precoFechado = v(c(r, "COM_MARGEM_PRECO_FECHADO"));
        t.prazo = v(c(r, "COM_MARGEM_PRAZO"));
        const custos::PrecosRegime p = custos::CalcularPrecosRegime(t, juros, margem);
        for (const QString& problema : p.problemas)
            if (!problemas.contains(problema))
                problemas << problema;
        valores_.insert(c(r, "TOTAL_CDV_ALIQUOTA"), p.totalCdvAliquota);
        opcional(c(r, "PRECO_SEM_MARGEM"), p.precoSemMargem);
        opcional(c(r, "PRECO_COM_MARGEM"), p.precoComMargem);
        opcional(c(r, "PRECO_EQUILIBRADO"), p.precoEquilibrado);
        for (int i = 0; i < 8; ++i)
            if (!Despesas[i].soLucroReal || lucroReal)
                valores_.insert(c(r, Despesas[i].coluna, "_VALOR"), p.valores[i]);
        valores_.insert(c(r, "TOTAL_CDV_VALOR"), p.totalCdvValor);
        valores_.insert(c(r, "CUSTO_FIXO_VALOR"), p.custoFixoValor);
        opcional(c(r, "COM_MARGEM_A_VISTA"), p.comMargemAVista);
        opcional(c(r, "SEM_MARGEM_A_VISTA"), p.semMargemAVista);
        for (int i = 0; i < custos::PrazosPlanilha; ++i) {
            opcional(c(r, "COM_MARGEM_", Prazos[i + 1]), p.comMargemPrazo[i]);
            opcional(c(r, "SEM_MARGEM_", Prazos[i + 1]), p.semMargemPrazo[i]);
        }
        opcional(c(r, "SEM_MARGEM_PRECO_FECHADO"), p.lucroPrecoFechado);
        opcional(c(r, "SEM_MARGEM_PRAZO"), p.percentualPrecoFechado);
    }
    for (int g = 0; g < 4; ++g) {
        const char* grupo = GruposCredito[g];
        // The seller's regime is the group's last part.
        const double preco = v(g % 2 == 0 ? QStringLiteral("SN_COM_MARGEM_PRECO_FECHADO")
                                           : QStringLiteral("LR_COM_MARGEM_PRECO_FECHADO"));
        const custos::CreditoCliente cr = custos::CalcularCreditoCliente(
            preco, v(c(grupo, "ICMS_ALIQUOTA")), v(c(grupo, "PIS_ALIQUOTA")), v(c(grupo, "COFINS_ALIQUOTA")));
        valores_.insert(c(grupo, "ICMS_VALOR"), cr.icms);
        valores_.insert(c(grupo, "PIS_VALOR"), cr.pis);
        valores_.insert(c(grupo, "COFINS_VALOR"), cr.cofins);
        valores_.insert(c(grupo, "PRECO_LIQUIDO"), cr.precoLiquido);
    }
    mostrar();
    if (!problemas.isEmpty())
        MensagemAtencao(problemas.join(QLatin1Char('\n')));
}

void Tfrmmov_planilha_custo_produto_gasmour::btnGravarClick()
{
    if (!trplanilha)
        return;
    CalcularPlanilha();
    QStringList colunas = campos_.keys();
    colunas.sort();
    QStringList atribuicoes;
    for (const QString& coluna : colunas)
        atribuicoes << coluna + QStringLiteral(" = :") + coluna;
    const auto ligar = [&](db::Query& q) {
        for (const QString& coluna : colunas)
            q.setValue(coluna, valores_.value(coluna));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("PRODUTO"), produto_);
    };
    PrecosPlanilhaCliente precos;
    precos.simplesNacional = valores_.value(QStringLiteral("SN_COM_MARGEM_PRECO_FECHADO")).toDouble();
    precos.lucroReal = valores_.value(QStringLiteral("LR_COM_MARGEM_PRECO_FECHADO")).toDouble();
    PrecoVendaPlanilha = 0;
    // The sheet and the companies' prices in one transaction: a product
    // another station holds leaves both as they were, and "Gravar" stays.
    PrecosEmpresasGravados r;
    const QString registro =
        edtdescricao_produto->text() + QStringLiteral(" ( ") + QString::number(produto_) + QStringLiteral(" )");
    const QString selectArmazenada = QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) +
                                     QStringLiteral(" FROM PLANILHA_CUSTO_PRODUTO_GASMOUR WHERE EMPRESA = :EMPRESA AND "
                                                    "PRODUTO = :NUMERO");
    bool alterada = false;
    try {
        repeticao::repetir(
            registro,
            [&] {
                trplanilha->ensureActive();
                // Every column is written from the screen: only over the row it opened.
                if (LerLinhaEmpresaTravada(*trplanilha, selectArmazenada, produto_, colunasDaLinha, registro) != lida_) {
                    alterada = true;
                    trplanilha->rollback();
                    return;
                }
                // Column names come from the screen's own table of fields.
                db::Query grava(*trplanilha, QStringLiteral("UPDATE PLANILHA_CUSTO_PRODUTO_GASMOUR SET ") +
                                                 atribuicoes.join(QStringLiteral(", ")) +
                                                 QStringLiteral(" WHERE EMPRESA = :EMPRESA AND PRODUTO = :PRODUTO"));
                ligar(grava);
                if (grava.execute() == 0) {
                    db::Query novo(*trplanilha,
                                   QStringLiteral("INSERT INTO PLANILHA_CUSTO_PRODUTO_GASMOUR (EMPRESA, PRODUTO, ") +
                                       colunas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (:EMPRESA, :PRODUTO, :") +
                                       colunas.join(QStringLiteral(", :")) + QLatin1Char(')'));
                    ligar(novo);
                    novo.execute();
                }
                r = GravarPrecoVendaEmpresas(*trplanilha, produto_, edtdescricao_produto->text(), precos, EmpresaAtual);
                trplanilha->commit();
            },
            [this] {
                if (trplanilha->isActive())
                    trplanilha->rollback();
            });
    } catch (const ErroRegistroEmUso& e) {
        trplanilha->ensureActive();
        MensagemAtencao(e.mensagem());
        return;
    }
    if (alterada) {
        // Changed by another station since it was opened: the stored sheet comes back.
        MensagemAtencao(MensagemAlteradoPorOutroUsuario(QStringLiteral("Planilha de Custo do Produto %1").arg(produto_)));
        abrirPlanilha();
        return;
    }
    PrecoVendaPlanilha = r.precoAtual;
    // The history rows follow the commit, one per company changed.
    for (int empresa : r.empresas)
        GravarLogSistema(UsuarioAtual, TelaAtual,
                         edtdescricao_produto->text() + QStringLiteral(" ( ") + QString::number(produto_) +
                             QStringLiteral(" )"),
                         QStringLiteral("Alteração"), QStringLiteral("Preço de Venda da Empresa %1").arg(empresa));
    if (!r.ignoradas.isEmpty())
        MensagemAtencao(QStringLiteral("Preço de Venda não alterado em:\n") + r.ignoradas.join(QLatin1Char('\n')));
    close();
}
