#include "fiscal_tables/ucad_natureza_operacao.h"

#include "services/globais.h"
#include "taxes/leitura_icms.h"
#include "services/mensagens.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/query.h"

#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>

// ---- The screen -------------------------------------------------------------------

namespace {

DeclaracaoCadastro declaracaoNatureza()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("NATUREZA_OPERACAO");
    d.tipoCodigo = TipoCodigoCadastro::Texto;
    d.tamanhoCodigo = 8;
    d.rotuloDescricao = QStringLiteral("Descrição da Natureza de Operação");
    d.exigenciaDescricao = QStringLiteral("Descrição da Natureza");
    d.rotuloCodigoObrigatorio = QStringLiteral("Cadastro da Natureza");
    d.classeConsulta = QStringLiteral("Tfrmcons_natureza_operacao");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_NATUREZA");
    d.textoPesquisaDescricao = false;
    d.tamanhoRespostaAbertura = 10;
    d.tamanhoRespostaPesquisa = 10;
    return d;
}

const char* const flagsNovaLinha[] = {
    "INATIVO", "INCIDE_IPI", "INCIDE_ICMS", "CREDITO_DEBITO_IPI", "CREDITO_DEBITO_ICMS", "GERA_DUPLICATA",
    "GERA_COMISSAO", "CONSIGNACAO", "GERA_FATURAMENTO_OPERACIONAL", "TIPO_OPERACAO_MERCADORIA",
    "GERA_CREDITO_DEBITO_PIS", "GERA_CREDITO_DEBITO_COFINS", "GERA_CREDITO_DEBITO_ST", "CONTROLA_ESTOQUE",
    "MOVIMENTA_ESTOQUE", "NOTA_FISCAL_EXPORTACAO", "NOTA_FISCAL_IMPORTACAO", "USA_NOTA_FISCAL_REFERENCIADA",
    "INCIDE_PIS_COFINS", "INCIDE_SUBSTITUICAO_TRIBUTARIA", "GERA_BONIFICACAO", "UTILIZA_PRECO_CUSTO", "DEVOLUCAO",
    "CFOP_REMESSA_EXPORTACAO", "CONSUMO_ATIVO_IMOBILIZADO", "UTILIZA_IMPOSTO_MANUAL", "CALCULA_DIFA_ST",
    "NAO_FILTRAR_TIPO_PRODUTO", "EXCECAO_ALIQUOTA_12_SC", "DIFERIMENTO", "DESCONTA_ICMS_DO_PIS_COFINS",
    "DESCONTA_IPI_DO_PIS_COFINS", "INCIDE_ICMS_SUFRAMA", "INCIDE_PIS_COFINS_SUFRAMA", "INCIDE_IPI_SUFRAMA",
    "DESCONTO_ICMS_SUFRAMA", "DESCONTO_PIS_COFINS_SUFRAMA", "DESCONTO_IPI_SUFRAMA", "SOMA_ICMS_TOTAL_NOTA",
    "SOMA_PIS_COFINS_TOTAL_NOTA", "GERA_PARTILHA_ICMS", "RETENCAO_IR"};

// Columns of other tables that name a nature of the company; a nature named
// there is not deleted.
const char* const usosNatureza[][2] = {
    {"NOTA", "NATUREZA_OPERACAO"},          {"IT_NOTA", "NATUREZA_OPERACAO"},
    {"ENTRADA", "NATUREZA"},                {"IT_ENTRADA", "NATUREZA_OPERACAO"},
    {"PEDIDO_VENDA", "NATUREZA_OPERACAO"},  {"IT_PEDIDO_VENDA", "NATUREZA_OPERACAO"},
    {"PEDIDO_COMPRA", "NATUREZA_OPERACAO"}, {"ORCAMENTO", "NATUREZA_OPERACAO"},
    {"IT_ORCAMENTO", "NATUREZA_OPERACAO"},  {"IT_CONTROLE_INTERNO_ENTRADA", "NATUREZA_OPERACAO"},
    {"SOLICITACAO_DEVOLUCAO", "NATUREZA_OPERACAO"}, {"CONTROLE_OPERACAO_MERCADORIA", "NATUREZA_OPERACAO"},
    {"ENTRADA_ESTOQUE_MATERIAL", "NATUREZA_OPERACAO"}, {"IT_ENTRADA_LEGISLACAO", "NATUREZA_OPERACAO"},
    {"CLIENTE", "NATUREZA"},                {"FORNECEDOR", "NATUREZA_OPERACAO"},
    {"PRODUTO", "NATUREZA_OPERACAO"},       {"PRODUTO", "NATUREZA_OPERACAO_ENTRADA"},
    {"PARSIS", "NATUREZA_OPERACAO_CT_INTERNA"}, {"PARSIS", "NATUREZA_OPERACAO_CT_EXTERNA"},
    {"PARSIS", "CFOP_COMPRA_INTERNA"},      {"PARSIS", "CFOP_COMPRA_EXTERNA"},
};

const QString mensagemNaturezaEmUso =
    QStringLiteral("Esta Natureza de Operação está sendo utilizada e não pode ser excluída. Verifique...");

QString cstRecusada(const QString& imposto, const QString& codigo, bool exige, const QString& opcao)
{
    return QStringLiteral("A CST do %1 \"%2\"").arg(imposto, codigo) +
           (exige ? QStringLiteral(" exige a incidência de %1. ").arg(imposto)
                  : QStringLiteral(" exige a não incidência de %1. ").arg(imposto)) +
           QLatin1Char('\n') +
           (exige ? QStringLiteral("Para gravar o registro, marque a opção abaixo ")
                  : QStringLiteral("Para gravar o registro, desmarque a opção abaixo ")) +
           QStringLiteral("\"%1\".").arg(opcao);
}

bool sim(const db::Field& f)
{
    return !f.isNull() && f.asString().trimmed() == QLatin1String("2");
}

} // namespace

Tfrmcad_natureza_operacao::Tfrmcad_natureza_operacao(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_natureza_operacao"), QStringLiteral("Cadastro da Natureza de Operação..."),
                       declaracaoNatureza(), parent)
{
    AbrirParametrosEmpresa();
    lbCadastro->setText(QStringLiteral("Cadastro"));
    edtdescricao->setMaximumLength(70);
    cbtipo = new ui::DataComboBox(this);
    cbtipo->setObjectName(QStringLiteral("cbtipo"));
    cbtipo->setTextItems({QStringLiteral("Entrada"), QStringLiteral("Saída")});
    cbtipo->bind(dsquery, QStringLiteral("TIPO"));
    adicionarCampo(QStringLiteral("Tipo"), cbtipo);
    edtdescricao_nota_fiscal =
        adicionarTexto(QStringLiteral("Descrição na Nota Fiscal"), QStringLiteral("DESCRICAO_NOTA_FISCAL"));
    exigirTexto(edtdescricao_nota_fiscal, QStringLiteral("Descrição da Natureza na Nota Fiscal"),
                QStringLiteral("DESCRICAO_NOTA_FISCAL"));

    adicionarReferenciaFiscal(cadastros::legislacao(), QStringLiteral("LEGISLACAO"), QStringLiteral("Legislação"), 0);
    adicionarReferenciaFiscal(cadastros::tributo(), QStringLiteral("TRIBUTO"), QStringLiteral("CST ICMS"), 10);
    adicionarReferenciaFiscal(cadastros::tributoSimplesNacional(), QStringLiteral("TRIBUTO_SIMPLES_NACIONAL"),
                              QStringLiteral("CSOSN"), 4, false);
    adicionarReferenciaFiscal(cadastros::tributo(), QStringLiteral("TRIBUTO_CONSUMIDOR"),
                              QStringLiteral("CST ICMS (Consumidor Final)"), 10);
    adicionarReferenciaFiscal(cadastros::tributoSimplesNacional(), QStringLiteral("TRIBUTO_SIMPLES_CONSUMIDOR"),
                              QStringLiteral("CSOSN (Consumidor Final)"), 4, false);
    adicionarReferenciaFiscal(cadastros::tributo(), QStringLiteral("TRIBUTO_SUFRAMA"),
                              QStringLiteral("CST ICMS (SUFRAMA)"), 10);
    adicionarReferenciaFiscal(cadastros::cenq(), QStringLiteral("CENQ"), QStringLiteral("CENQ"), 3, false);
    adicionarReferenciaFiscal(cadastros::tributoIpi(), QStringLiteral("TRIBUTO_IPI"), QStringLiteral("CST IPI"), 2);
    adicionarReferenciaFiscal(cadastros::tributoIpi(), QStringLiteral("TRIBUTO_IPI_SUFRAMA"),
                              QStringLiteral("CST IPI (SUFRAMA)"), 2);
    adicionarReferenciaFiscal(cadastros::tributoPis(), QStringLiteral("TRIBUTO_PIS"), QStringLiteral("CST PIS"), 2);
    adicionarReferenciaFiscal(cadastros::tributoCofins(), QStringLiteral("TRIBUTO_COFINS"),
                              QStringLiteral("CST COFINS"), 2);
    adicionarReferenciaFiscal(cadastros::beneficioFiscal(), QStringLiteral("BENEFICIO_FISCAL"),
                              QStringLiteral("Benef. Fiscal"), 0);

    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    QWidget* impostos = abaMarcadores({
        {"INCIDE_IPI", "Incide IPI"},
        {"INCIDE_ICMS", "Incide ICMS"},
        {"INCIDE_PIS_COFINS", "Incide PIS/COFINS"},
        {"INCIDE_SUBSTITUICAO_TRIBUTARIA", "Incide Subs. Tributária"},
        {"INCIDE_ICMS_SUFRAMA", "Incide Desoneração ICMS (Suframa)"},
        {"INCIDE_PIS_COFINS_SUFRAMA", "Incide Desoneração PIS/COFINS (Suframa)"},
        {"INCIDE_IPI_SUFRAMA", "Incide Desoneração IPI (Suframa)"},
        {"DESCONTO_ICMS_SUFRAMA", "Aplicar Desconto Desoneração ICMS (Suframa)"},
        {"DESCONTO_PIS_COFINS_SUFRAMA", "Aplicar Desconto Desoneração PIS/COFINS (Suframa)"},
        {"DESCONTO_IPI_SUFRAMA", "Aplicar Desconto Desoneração IPI (Suframa)"},
        {"CFOP_REMESSA_EXPORTACAO", "CFOP de remessa com fim específico de exportação"},
        {"UTILIZA_IMPOSTO_MANUAL", "Permite digitar os impostos manualmente (não recalcula ao salvar o item)"},
        {"DESCONTA_ICMS_DO_PIS_COFINS", "Desconta ICMS do PIS/COFINS"},
        {"GERA_PARTILHA_ICMS", "Gera DIFAL/Partilha do ICMS"},
        {"CALCULA_DIFA_ST", "Gera DIFA-ST"},
        {"NOTA_FISCAL_EXPORTACAO", "Nota Fiscal de Exportação"},
        {"NOTA_FISCAL_IMPORTACAO", "Nota Fiscal de Importação"},
        {"EXCECAO_ALIQUOTA_12_SC", "Exceções da Lei 10.297/96, Art. 19, III, \"n\" (não utilizar a alíquota de 12%)"},
        {"DIFERIMENTO", "Diferimento ------->"},
        {"DESCONTA_IPI_DO_PIS_COFINS", "Desconta IPI do PIS/COFINS"},
        {"SOMA_ICMS_TOTAL_NOTA", "Soma o valor do ICMS ao total"},
        {"SOMA_PIS_COFINS_TOTAL_NOTA", "Soma o valor do PIS/COFINS ao total"},
        {"RETENCAO_IR", "Retenção do Imposto de Renda"},
    });
    marcador(QStringLiteral("EXCECAO_ALIQUOTA_12_SC"))
        ->setToolTip(QStringLiteral(
            "a) produtos tributados a 25%; b) uso e consumo ou ativo imobilizado; c) produtos a serem utilizados na "
            "prestação de serviços sujeitos ao ISS; d) saídas de artigos têxteis, de vestuário e de artefatos de "
            "couro e seus acessórios promovidas pelo estabelecimento industrial que os tenha produzido."));
    edtpercentual_diferimento = new ui::DataLineEdit(impostos);
    edtpercentual_diferimento->setObjectName(QStringLiteral("edtpercentual_diferimento"));
    edtpercentual_diferimento->setDisplayFormat(QStringLiteral("0.00"));
    edtpercentual_diferimento->setEditFormat(QStringLiteral("0.00"));
    edtpercentual_diferimento->bind(dsquery, QStringLiteral("PERCENTUAL_DIFERIMENTO"));
    static_cast<QGridLayout*>(impostos->layout())->addWidget(new QLabel(QStringLiteral("Perc. (%):"), impostos), 99, 0);
    static_cast<QGridLayout*>(impostos->layout())->addWidget(edtpercentual_diferimento, 99, 1);
    pc->addTab(impostos, QStringLiteral("Configurações de Impostos"));
    pc->addTab(abaMarcadores({
                   {"GERA_DUPLICATA", "Gera Duplicata"},
                   {"GERA_COMISSAO", "Gera Comissão"},
                   {"GERA_FATURAMENTO_OPERACIONAL", "Gera Fatur./Compra Operacional"},
                   {"CONTROLA_ESTOQUE", "Controla Estoque"},
                   {"USA_NOTA_FISCAL_REFERENCIADA", "Utiliza Nota Fiscal Referenciada"},
                   {"CONSIGNACAO", "Consignação"},
                   {"GERA_BONIFICACAO", "Gera Bonificação"},
                   {"DEVOLUCAO", "Devolução"},
                   {"UTILIZA_PRECO_CUSTO", "Utiliza Preço de Custo na Nota Fiscal"},
                   {"CONSUMO_ATIVO_IMOBILIZADO", "CFOP com fim específico para Consumo/Ativo Imobilizado"},
                   {"NAO_FILTRAR_TIPO_PRODUTO", "Não Filtrar Tipo de Produto/Material"},
               }),
               QStringLiteral("Outras Opções"));
    pc->addTab(abaMarcadores({
                   {"CREDITO_DEBITO_IPI", "Gera Crédito/Débito de IPI"},
                   {"CREDITO_DEBITO_ICMS", "Gera Crédito/Débito de ICMS"},
                   {"GERA_CREDITO_DEBITO_PIS", "Gera Crédito/Débito de PIS"},
                   {"GERA_CREDITO_DEBITO_COFINS", "Gera Crédito/Débito de COFINS"},
                   {"GERA_CREDITO_DEBITO_ST", "Gera Crédito/Débito de Substituição Tributária"},
                   {"MOVIMENTA_ESTOQUE", "Movimenta Estoque das Mercadorias"},
               }),
               QStringLiteral("SPED FISCAL"));
    adicionarCampo(QString(), pc);

    rgtipo_operacao_mercadoria =
        new ui::DataRadioGroup(QStringLiteral(" Controle das Operações de Mercadorias "), this);
    rgtipo_operacao_mercadoria->setObjectName(QStringLiteral("rgtipo_operacao_mercadoria"));
    rgtipo_operacao_mercadoria->setCodeItems({{QStringLiteral("Não Controla"), QStringLiteral("1")},
                                              {QStringLiteral("Registra a Entrada das Mercadorias"), QStringLiteral("2")},
                                              {QStringLiteral("Registra a Baixa das Mercadorias"), QStringLiteral("3")}});
    rgtipo_operacao_mercadoria->bind(dsquery, QStringLiteral("TIPO_OPERACAO_MERCADORIA"));
    adicionarCampo(QString(), rgtipo_operacao_mercadoria);
    ckinativo = adicionarMarcador(QStringLiteral("Inativo"), QStringLiteral("INATIVO"));

    // Rules between switches, applied to what the user changes (never while a
    // row loads): commission only with receivables, no relief discount without
    // its relief.
    const auto valor = [this](const char* c) { return query1->field(QString::fromLatin1(c)); };
    dsquery->setFieldRule(QStringLiteral("GERA_DUPLICATA"), [valor](db::Field f) {
        if (!sim(f) && sim(valor("GERA_COMISSAO")))
            valor("GERA_COMISSAO").setString(QStringLiteral("1"));
    });
    dsquery->setFieldRule(QStringLiteral("GERA_COMISSAO"), [valor](db::Field f) {
        if (sim(f) && !sim(valor("GERA_DUPLICATA")))
            valor("GERA_DUPLICATA").setString(QStringLiteral("2"));
    });
    for (const auto& [incide, desconto] :
         {std::pair{"INCIDE_ICMS_SUFRAMA", "DESCONTO_ICMS_SUFRAMA"},
          std::pair{"INCIDE_PIS_COFINS_SUFRAMA", "DESCONTO_PIS_COFINS_SUFRAMA"},
          std::pair{"INCIDE_IPI_SUFRAMA", "DESCONTO_IPI_SUFRAMA"}}) {
        const char* d = desconto;
        dsquery->setFieldRule(QString::fromLatin1(incide), [valor, d](db::Field f) {
            if (f.asString().trimmed() == QLatin1String("1"))
                valor(d).setString(QStringLiteral("1"));
        });
    }

    for (const auto& uso : usosNatureza) {
        const QString tabela = QString::fromLatin1(uso[0]), coluna = QString::fromLatin1(uso[1]);
        if (CampoExiste(tabela, coluna))
            recusarExclusaoSeReferenciado(tabela, coluna, mensagemNaturezaEmUso, CampoExiste(tabela, QStringLiteral("EMPRESA")));
    }
    montar();
}

void Tfrmcad_natureza_operacao::adicionarReferenciaFiscal(const CadastroCodigo& cadastro, const QString& coluna,
                                                          const QString& rotulo, int tamanhoResposta,
                                                          bool textoDescricao)
{
    CampoReferencia r;
    r.cadastro = cadastro;
    r.coluna = coluna;
    r.rotulo = rotulo;
    r.tamanhoResposta = tamanhoResposta;
    r.textoPesquisaDescricao = textoDescricao;
    // The CSOSN codes are read as the typed text reaches their column, so an
    // unknown one never reaches the row, however the field is left or saved.
    if (cadastro.tabela == QLatin1String("TRIBUTO_SIMPLES_NACIONAL"))
        r.leAoDigitar = true;
    if (cadastro.tabela == QLatin1String("CENQ"))
        r.modoPesquisa = QStringLiteral("c");
    if (cadastro.tabela == QLatin1String("CENQ") || cadastro.tabela == QLatin1String("BENEFICIO_FISCAL"))
        r.tamanhoDescricao = 100;
    if (cadastro.tabela == QLatin1String("LEGISLACAO"))
        r.filtro.condicoes.append({QStringLiteral("TIPO_LANCAMENTO"), QStringLiteral("="), QStringLiteral("Venda")});
    referencias_.insert(coluna, adicionarReferencia(r));
}

QWidget* Tfrmcad_natureza_operacao::abaMarcadores(const QList<QPair<QString, QString>>& marcadores)
{
    auto* aba = new QWidget(this);
    auto* grade = new QGridLayout(aba);
    int i = 0;
    for (const auto& [coluna, texto] : marcadores) {
        auto* c = new ui::DataCheckBox(texto, aba);
        c->setObjectName(QStringLiteral("ck") + coluna.toLower());
        c->bind(dsquery, coluna);
        grade->addWidget(c, i % 12, i / 12);
        marcadores_.insert(coluna, c);
        ++i;
    }
    return aba;
}

void Tfrmcad_natureza_operacao::valoresPadrao(db::RecordSet& r)
{
    r.field(QStringLiteral("TIPO")).setString(QStringLiteral("Saída"));
    r.field(QStringLiteral("PERCENTUAL_DIFERIMENTO")).setDouble(0);
    for (const char* c : flagsNovaLinha)
        r.field(QString::fromLatin1(c)).setString(QStringLiteral("1"));
}

bool Tfrmcad_natureza_operacao::verificarCampos()
{
    if (!TfrmCadastroBase::verificarCampos())
        return false;
    // A legal text of purchases is not printed on sales.
    const db::Field legislacao = query1->field(QStringLiteral("LEGISLACAO"));
    if (!legislacao.isNull()) {
        db::Query q(*trquery1, QStringLiteral("SELECT DESCRICAO, TIPO_LANCAMENTO FROM LEGISLACAO "
                                              "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CADASTRO"), legislacao.asInt());
        q.open();
        if (!q.isEmpty() && q.field(1).asString().trimmed() == QLatin1String("Compra")) {
            MensagemAtencao(QStringLiteral("A Legislação ") + q.field(0).asString().trimmed() + QLatin1Char('\n') +
                            QStringLiteral("É Utilizado somente nos Lançamentos de Compra. Verifique..."));
            focar(referencia(QStringLiteral("LEGISLACAO"))->codeEdit());
            return false;
        }
    }
    if (CampoTextoObrigatorio(query1->field(QStringLiteral("TRIBUTO")).asString(), QStringLiteral("CST do ICMS"))) {
        focar(referencia(QStringLiteral("TRIBUTO"))->codeEdit());
        return false;
    }
    if (VerificarSimplesNacional() &&
        CampoTextoObrigatorio(query1->field(QStringLiteral("TRIBUTO_SIMPLES_NACIONAL")).asString(),
                              QStringLiteral("Empresa Optante pelo Simples Nacional. CSOSN"))) {
        focar(referencia(QStringLiteral("TRIBUTO_SIMPLES_NACIONAL"))->codeEdit());
        return false;
    }
    if (!verificarIcms() || !verificarIpi())
        return false;
    const db::Field diferimento = query1->field(QStringLiteral("PERCENTUAL_DIFERIMENTO"));
    const double percentual = diferimento.asDouble();
    if (percentual < 0 || percentual > 100) {
        focar(edtpercentual_diferimento);
        MensagemAtencao(QStringLiteral("Percentual de diferimento inválido."));
        return false;
    }
    return true;
}

bool Tfrmcad_natureza_operacao::verificarIcms()
{
    const QString codigo = query1->field(QStringLiteral("TRIBUTO")).asString().trimmed();
    if (codigo.isEmpty())
        return true;
    const QString cst = codigo.mid(1, 2);
    const bool incide = sim(query1->field(QStringLiteral("INCIDE_ICMS")));
    std::optional<bool> exige;
    if (cst == QLatin1String("00") || cst == QLatin1String("20"))
        exige = true;
    else if (cst == QLatin1String("40") || cst == QLatin1String("41") || cst == QLatin1String("50"))
        exige = false;
    if (!exige || *exige == incide)
        return true;
    focar(marcador(QStringLiteral("INCIDE_ICMS")));
    MensagemAtencao(cstRecusada(QStringLiteral("ICMS"), codigo, *exige, QStringLiteral("Incide ICMS")));
    return false;
}

bool Tfrmcad_natureza_operacao::verificarIpi()
{
    const QString codigo = query1->field(QStringLiteral("TRIBUTO_IPI")).asString().trimmed();
    if (codigo.isEmpty())
        return true;
    const QChar d = codigo.size() > 1 ? codigo.at(1) : QChar();
    if (!d.isDigit() || d.unicode() > '9') {
        // The IPI situations are two digits; anything else cannot be judged.
        focar(referencia(QStringLiteral("TRIBUTO_IPI"))->codeEdit());
        MensagemAtencao(QStringLiteral("A CST do IPI \"%1\" é inválida. Informe uma CST de dois dígitos.").arg(codigo));
        return false;
    }
    const bool incide = sim(query1->field(QStringLiteral("INCIDE_IPI")));
    std::optional<bool> exige;
    if (d == QLatin1Char('0'))
        exige = true;
    else if ((d >= QLatin1Char('1') && d <= QLatin1Char('5')) || d == QLatin1Char('9'))
        exige = false;
    if (!exige || *exige == incide)
        return true;
    focar(marcador(QStringLiteral("INCIDE_IPI")));
    MensagemAtencao(cstRecusada(QStringLiteral("IPI"), codigo, *exige, QStringLiteral("Incide IPI")));
    return false;
}
