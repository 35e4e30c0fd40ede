#include "reports/purchasing/urel_nota_fiscal_compra_por_materia_prima.h"

#include "frames/relatorio_filtros.h"
#include "reports/purchasing/notas_compra.h"
#include "services/globais.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

Tfrmrel_nota_fiscal_compra_por_materia_prima::Tfrmrel_nota_fiscal_compra_por_materia_prima(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_nota_fiscal_compra_por_materia_prima"),
                     QStringLiteral("Relatório das Notas Fiscais de Compra por Matéria Prima"), pai)
{
    adicionarSecao(QStringLiteral("gbfiltro"), QStringLiteral(" Opções de Filtro "));
    cbrecebimento = adicionarCaixa(QStringLiteral("cbrecebimento"), QStringLiteral("Data do Recebimento"), false);
    periodo = adicionarPeriodo(QStringLiteral("Recto Inicial"), QStringLiteral("Recto Final"));
    periodo.inicial->mensagemInvalida =
        QStringLiteral("Data de Recebimento Inicial não Informada ou Inválida. Verifique...");
    periodo.final->mensagemInvalida = QStringLiteral("Data do Recebimento Final não Informada ou Inválida. Verifique...");
    cbnatureza = adicionarCaixa(QStringLiteral("cbnatureza"), QStringLiteral("Natureza de Operação"), false);
    edtnatureza = adicionarCodigoTexto(QStringLiteral("natureza"), QStringLiteral("descricao_natureza"),
                                       cadastros::naturezaOperacao(), QString(), 10,
                                       QStringLiteral("Natureza de Operação"), QStringLiteral("Descrição"));
    cbfornecedor = adicionarCaixa(QStringLiteral("cbfornecedor"), QStringLiteral("Fornecedor"), false);
    edtfornecedor = adicionarCodigo(QStringLiteral("fornecedor"), QStringLiteral("nome_fornecedor"),
                                    cadastros::fornecedor(), QStringLiteral("Fornecedor"),
                                    QStringLiteral("Razão Social / Nome do Fornecedor"));
    edtfornecedor->edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edtfornecedor->edit));
    cbmaterial = adicionarCaixa(QStringLiteral("cbmaterial"), QStringLiteral("Material"), false);
    edtmaterial = adicionarCodigo(QStringLiteral("materia_prima"), QStringLiteral("descricao_materia_prima"),
                                  CadastroMaterialCompras(), QStringLiteral("Material"),
                                  QStringLiteral("Descrição do Material"));
    edtmaterial->filtroPesquisa.tipo = QStringLiteral("Material");
    cbestrutura = adicionarCaixa(QStringLiteral("cbestrutura"), QStringLiteral("Estrutura do Material"), false);
    edtestrutura = adicionarCodigoTexto(QStringLiteral("estrutura"), QStringLiteral("descricao_estrutura"),
                                        cadastros::estruturaMateriaPrima(), MascaraEstruturaNoveCaracteres, 10,
                                        QStringLiteral("Estrutura"), QStringLiteral("Descrição da Estrutura"));

    filtroDaCaixa(cbrecebimento, {periodo.inicial->edit, RotuloDe(periodo.inicial->edit),
                                  RotuloDe(periodo.final->edit), periodo.final->edit});
    filtroDaCaixa(cbnatureza, ControlesCodigo(edtnatureza));
    filtroDaCaixa(cbfornecedor, ControlesCodigo(edtfornecedor));
    filtroDaCaixa(cbmaterial, ControlesCodigo(edtmaterial));
    filtroDaCaixa(cbestrutura, ControlesCodigo(edtestrutura));
    adicionarSecao(QStringLiteral("gblistar"), QStringLiteral(" Listar "));
    adicionarSecao(QStringLiteral("gbagrupar"), QStringLiteral(" Agrupar por "));
    adicionarSecao(QStringLiteral("gbordem"), QStringLiteral(" Ordenar por "));
    // "Limpar": no filter, every field empty (the dates are typed after ticking).
    adicionarPadrao([this] {
        for (QCheckBox* c : {cbrecebimento, cbnatureza, cbfornecedor, cbmaterial, cbestrutura})
            c->setChecked(false);
        for (CampoCodigoRelatorio* c : {edtnatureza, edtfornecedor, edtmaterial, edtestrutura})
            c->limpar();
        periodo.inicial->edit->clear();
        periodo.final->edit->clear();
    });
    usarBotaoFiltrar(false);
    montarLayout(adicionarLayout(QStringLiteral("qr")));
    definirEmailNoDestino(false);
    definirSemDadosEmCaixaSimples(true);
    definirLayoutsDeFiltro(true);
    concluirMontagem();
}

QString Tfrmrel_nota_fiscal_compra_por_materia_prima::montarTitulo()
{
    return QStringLiteral("Relatório das Notas Fiscais de Compra por Matéria Prima");
}

// Codes of the current company; the dates were checked before (the visible ones).
void Tfrmrel_nota_fiscal_compra_por_materia_prima::validarFiltros()
{
    const struct {
        QCheckBox* caixa;
        CampoCodigoRelatorio* campo;
        const char* mensagem;
    } codigos[] = {
        {cbnatureza, edtnatureza, "Natureza de Operação não Informado. Preencha o Campo para Continuar..."},
        {cbfornecedor, edtfornecedor, "Fornecedor não Informado. Preencha o Campo para Continuar..."},
        {cbmaterial, edtmaterial, "Matéria Prima não Informada. Preencha o Campo para Continuar..."},
        {cbestrutura, edtestrutura, "Estrutura da Materia Prima não Informado. Preencha o Campo para Continuar..."},
    };
    for (const auto& c : codigos)
        if (c.caixa->isChecked())
            ExigirCodigo(c.campo, QString::fromUtf8(c.mensagem));
}

void Tfrmrel_nota_fiscal_compra_por_materia_prima::montarConsulta(SqlRelatorio& sql)
{
    sql << QStringLiteral("SELECT I.MATERIA_PRIMA I_MATERIA_PRIMA, P.DESCRICAO P_DESCRICAO, E.NUMERO E_NUMERO, "
                          "E.NOTA E_NOTA, E.RECEBIMENTO E_RECEBIMENTO, E.FORNECEDOR E_FORNECEDOR, F.NOME F_NOME,")
        << QStringLiteral("I.VALOR I_VALOR, I.TOTAL I_TOTAL, I.NUMERO_PEDIDO I_NUMERO_PEDIDO, E.NATUREZA E_NATUREZA, "
                          "P.ESTRUTURA P_ESTRUTURA, I.QUANTIDADE I_QUANTIDADE")
        << QStringLiteral("FROM ENTRADA E")
        << QStringLiteral("LEFT JOIN IT_ENTRADA I ON I.EMPRESA = E.EMPRESA AND I.NUMERO = E.NUMERO")
        << QStringLiteral("LEFT JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.MATERIA_PRIMA")
        << QStringLiteral("LEFT JOIN FORNECEDOR F ON F.EMPRESA = E.EMPRESA AND F.CADASTRO = E.FORNECEDOR")
        // Invoices without items never appear.
        << QStringLiteral("WHERE E.EMPRESA = :EMPRESA AND I.MATERIA_PRIMA IS NOT NULL");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    QList<OpcaoFiltroRelatorio> o;
    o << OpcaoPeriodo(cbrecebimento, periodo, [] { return QStringLiteral("E.RECEBIMENTO"); },
                      [] { return QStringLiteral("Recebimento ==>"); });
    o << OpcaoCodigo(cbnatureza, edtnatureza, QStringLiteral("I.NATUREZA_OPERACAO"), QStringLiteral("Nat. Operação ==>"));
    o << OpcaoCodigo(cbfornecedor, edtfornecedor, QStringLiteral("E.FORNECEDOR"), QStringLiteral("Fornecedor ==>"));
    o << OpcaoCodigo(cbmaterial, edtmaterial, QStringLiteral("I.MATERIA_PRIMA"), QStringLiteral("Material ==>"));
    // The typed structure and every code of its branch.
    o << OpcaoFiltroRelatorio{
        cbestrutura,
        [this] {
            const auto [de, ate] = FaixaEstruturaNoveCaracteres(edtestrutura->texto());
            return QList{CondicaoRelatorio::entre(QStringLiteral("P.ESTRUTURA"), de, ate)};
        },
        [this] { return QList{LinhaFiltroCodigo(QStringLiteral("Estrutura da Materia Prima ==>"), edtestrutura)}; },
        {}};
    AplicarOpcoesFiltro(o, sql, true);
    sql << QStringLiteral("ORDER BY I.MATERIA_PRIMA, E.EMISSAO DESC, E.NOTA, E.NUMERO, I.SEQ");
}

bool Tfrmrel_nota_fiscal_compra_por_materia_prima::carregarDados()
{
    // The payment days of every invoice listed, read once for them all.
    QList<int> numeros;
    for (query1->first(); !query1->eof(); query1->next())
        numeros << query1->field(QStringLiteral("E_NUMERO")).asInt();
    query1->first();
    dias_ = DiasPagamentoNotasCompra(*trgeral, EmpresaAtual, numeros);
    return !numeros.isEmpty();
}

void Tfrmrel_nota_fiscal_compra_por_materia_prima::montarLayout(LayoutRelatorio& lr)
{
    // The printer after set-up is not offered here: nothing is printed.
    lr.imprimeAposConfigurar = false;
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    MontarFaixaFiltros(l);
    const double linha = px(13);
    const QString mascara = QStringLiteral(",0.00");
    const struct Coluna {
        const char* titulo;
        double x, largura;
        const char* campo;
        QString mascara;
        bool somada;
    } colunas[] = {
        {"Nº Nota", 0, 50, "E_NOTA", {}, false},
        {"Recto", 54, 56, "E_RECEBIMENTO", QStringLiteral("dd/mm/yyyy"), false},
        {"Fornec.", 112, 40, "E_FORNECEDOR", {}, false},
        {"Nome do Fornecedor", 156, 200, "F_NOME", {}, false},
        {"Qtde", 358, 62, "I_QUANTIDADE", mascara, true},
        {"Valor", 422, 62, "I_VALOR", mascara, true},
        {"Total", 486, 70, "I_TOTAL", mascara, true},
        {"Pedido", 560, 50, "I_NUMERO_PEDIDO", {}, false},
    };
    l.columnHeader.height = linha + px(4);
    l.detail.height = linha;
    for (const Coluna& c : colunas) {
        const QRectF r{px(c.x), 0, px(c.largura), linha};
        const Qt::Alignment a = c.somada || c.x == 0 || c.x == 112 ? Qt::AlignRight : Qt::AlignLeft;
        l.columnHeader.addLabel(r, QString::fromUtf8(c.titulo), a).setBold();
        l.detail.addField(r, QString::fromLatin1(c.campo), c.mascara, a);
    }
    const QRectF venc{px(614), 0, px(104), linha};
    l.columnHeader.addLabel(venc, QStringLiteral("Venc.")).setBold();
    l.detail.addComputed(venc, [this](const report::Context& c) {
        return QVariant(dias_.value(c.value(QStringLiteral("E_NUMERO")).toInt()));
    });
    l.columnHeader.addLine(linha + px(2));
    const auto somas = [&](report::Band& b, double y) {
        for (const Coluna& c : colunas)
            if (c.somada)
                b.addTotal({px(c.x), y, px(c.largura), linha}, report::TotalKind::Sum, QString::fromLatin1(c.campo),
                           mascara)
                    .setBold();
    };
    auto& g = l.addGroup(QStringLiteral("materia_prima"), {QStringLiteral("I_MATERIA_PRIMA")});
    g.header.height = linha + px(3);
    g.header.addField({0, px(2), px(50), linha}, QStringLiteral("I_MATERIA_PRIMA"), QString(), Qt::AlignRight).setBold();
    g.header.addField({px(54), px(2), px(420), linha}, QStringLiteral("P_DESCRICAO")).setBold();
    g.footer.height = linha + px(4);
    g.footer.addLine(px(1), px(358));
    g.footer.addComputed({0, px(3), px(354), linha},
                         [](const report::Context& c) {
                             return QVariant(c.text(QStringLiteral("P_DESCRICAO")) + QStringLiteral(" ==>"));
                         },
                         QString(), Qt::AlignRight)
        .setBold();
    somas(g.footer, px(3));
    l.summary.height = linha + px(6);
    l.summary.addLine(px(1));
    l.summary.addLabel({0, px(3), px(354), linha}, QStringLiteral("T.O.T.A.L.  G.E.R.A.L. ==>"), Qt::AlignRight)
        .setBold();
    somas(l.summary, px(3));
    MontarRodapePadrao(l, false);
}
