#include "reports/purchasing/urel_nota_fiscal_compra_por_centro_custo.h"

#include "frames/relatorio_filtros.h"
#include "services/globais.h"

#include <QCheckBox>
#include <QLineEdit>

Tfrmrel_nota_fiscal_compra_por_centro_custo::Tfrmrel_nota_fiscal_compra_por_centro_custo(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_nota_fiscal_compra_por_centro_custo"),
                     QStringLiteral("Relatório das Notas Fiscais de Compra por Centro de Custo"), pai)
{
    adicionarSecao(QStringLiteral("gbfiltro"), QStringLiteral(" Opções de Filtro "));
    cbrecebimento = adicionarCaixa(QStringLiteral("cbrecebimento"), QStringLiteral("Data do Recebimento"), false);
    periodo = adicionarPeriodo(QStringLiteral("Recto Inicial"), QStringLiteral("Recto Final"));
    periodo.inicial->mensagemInvalida =
        QStringLiteral("Data de Recebimento Inicial não Informada ou Inválida. Verifique...");
    periodo.final->mensagemInvalida = QStringLiteral("Data do Recebimento Final não Informada ou Inválida. Verifique...");
    cbcentro_custo = adicionarCaixa(QStringLiteral("cbcentro_custo"), QStringLiteral("Centro de Custo"), false);
    edtcentro_custo = adicionarCodigo(QStringLiteral("centro_custo"), QStringLiteral("descricao_centro_custo"),
                                      cadastros::centroCusto(), QStringLiteral("Centro de Custo"),
                                      QStringLiteral("Descrição do Centro de Custo"));
    edtcentro_custo->edit->setMaxLength(10);
    // Its lookup opens in code mode, from no text, on the description index.
    edtcentro_custo->modoPesquisa = QStringLiteral("c");
    edtcentro_custo->cadastro.textoPesquisaNome = false;
    edtcentro_custo->cadastro.indiceAlternativo = edtcentro_custo->cadastro.indiceNome;
    filtroDaCaixa(cbrecebimento, {periodo.inicial->edit, RotuloDe(periodo.inicial->edit),
                                  RotuloDe(periodo.final->edit), periodo.final->edit});
    filtroDaCaixa(cbcentro_custo, ControlesCodigo(edtcentro_custo));
    adicionarSecao(QStringLiteral("gblistar"), QStringLiteral(" Listar "));
    adicionarSecao(QStringLiteral("gbagrupar"), QStringLiteral(" Agrupar por "));
    cbnenhum = adicionarCaixa(QStringLiteral("cbnenhum"), QStringLiteral("Nenhum"), true);
    cbagrupar_fornecedor = adicionarCaixa(QStringLiteral("cbagrupar_fornecedor"), QStringLiteral("Fornecedor"), false);
    cbagrupar_centro_custo =
        adicionarCaixa(QStringLiteral("cbagrupar_centro_custo"), QStringLiteral("Centro de Custo"), false);
    excluirMutuamenteSempreUma({cbnenhum, cbagrupar_fornecedor, cbagrupar_centro_custo}, cbnenhum);
    adicionarSecao(QStringLiteral("gbordem"), QStringLiteral(" Ordenar por "));
    // "Limpar": no filter, no grouping, every field empty.
    adicionarPadrao([this] {
        cbnenhum->setChecked(true);
        cbagrupar_fornecedor->setChecked(false);
        cbagrupar_centro_custo->setChecked(false);
        cbrecebimento->setChecked(false);
        cbcentro_custo->setChecked(false);
        periodo.inicial->edit->clear();
        periodo.final->edit->clear();
        edtcentro_custo->limpar();
    });
    usarBotaoFiltrar(false);
    montarLayout(adicionarLayout(QStringLiteral("qr")), Agrupamento::Nenhum);
    montarLayout(adicionarLayout(QStringLiteral("qr_fornecedor")), Agrupamento::Fornecedor);
    montarLayout(adicionarLayout(QStringLiteral("qr_centro_custo")), Agrupamento::CentroCusto);
    definirEmailNoDestino(false);
    definirSemDadosEmCaixaSimples(true);
    definirLayoutsDeFiltro(true);
    concluirMontagem();
}

QString Tfrmrel_nota_fiscal_compra_por_centro_custo::montarTitulo()
{
    return QStringLiteral("Relatório das Notas Fiscais de Compra por Centro de Custo");
}

void Tfrmrel_nota_fiscal_compra_por_centro_custo::validarFiltros()
{
    if (cbcentro_custo->isChecked())
        ExigirCodigo(edtcentro_custo, QStringLiteral("Centro de Custo não Informado. Preencha o Campo para Continuar..."));
}

void Tfrmrel_nota_fiscal_compra_por_centro_custo::montarConsulta(SqlRelatorio& sql)
{
    sql << QStringLiteral("SELECT E.NUMERO, E.RECEBIMENTO, E.NOTA, E.OBSERVACAO, E.FORNECEDOR, F.NOME NOME_FORNECEDOR, "
                          "I.MATERIA_PRIMA, P.DESCRICAO DESCRICAO_PRODUTO,")
        << QStringLiteral("I.QUANTIDADE, I.VALOR, I.TOTAL, I.CENTRO_CUSTO, C.DESCRICAO DESCRICAO_CENTRO_CUSTO")
        << QStringLiteral("FROM ENTRADA E")
        << QStringLiteral("LEFT JOIN FORNECEDOR F ON F.EMPRESA = E.EMPRESA AND F.CADASTRO = E.FORNECEDOR")
        << QStringLiteral("LEFT JOIN IT_ENTRADA I ON I.EMPRESA = E.EMPRESA AND I.NUMERO = E.NUMERO")
        << QStringLiteral("LEFT JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.MATERIA_PRIMA")
        << QStringLiteral("LEFT JOIN CENTRO_CUSTO C ON C.EMPRESA = I.EMPRESA AND C.CADASTRO = I.CENTRO_CUSTO")
        // Invoices without items never appear.
        << QStringLiteral("WHERE E.EMPRESA = :EMPRESA AND I.MATERIA_PRIMA IS NOT NULL");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    QList<OpcaoFiltroRelatorio> o;
    o << OpcaoPeriodo(cbrecebimento, periodo, [] { return QStringLiteral("E.RECEBIMENTO"); },
                      [] { return QStringLiteral("Recebimento ==>"); });
    o << OpcaoCodigo(cbcentro_custo, edtcentro_custo, QStringLiteral("I.CENTRO_CUSTO"),
                     QStringLiteral("Centro Custo ==>"));
    AplicarOpcoesFiltro(o, sql, true);
    if (cbagrupar_fornecedor->isChecked())
        sql << QStringLiteral("ORDER BY F.NOME, E.NUMERO, I.SEQ");
    else if (cbagrupar_centro_custo->isChecked())
        sql << QStringLiteral("ORDER BY I.CENTRO_CUSTO, E.NUMERO, I.SEQ");
    else
        sql << QStringLiteral("ORDER BY E.NUMERO, I.SEQ");
}

LayoutRelatorio* Tfrmrel_nota_fiscal_compra_por_centro_custo::escolherLayout()
{
    if (cbagrupar_fornecedor->isChecked())
        return layoutRelatorio(QStringLiteral("qr_fornecedor"));
    if (cbagrupar_centro_custo->isChecked())
        return layoutRelatorio(QStringLiteral("qr_centro_custo"));
    return layoutRelatorio(QStringLiteral("qr"));
}

void Tfrmrel_nota_fiscal_compra_por_centro_custo::montarLayout(LayoutRelatorio& lr, Agrupamento agrupamento)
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
    const QString data = QStringLiteral("dd/mm/yyyy");
    const bool comFornecedor = agrupamento != Agrupamento::Fornecedor;
    // First caption line: the invoice; second: its items.
    auto& h = l.columnHeader;
    h.height = 2 * linha + px(4);
    const struct Coluna {
        const char* titulo;
        double x, largura;
        const char* campo;
        QString mascara;
        bool direita;
    } nota[] = {{"Recto", 0, 56, "RECEBIMENTO", data, false},
                {"Nº Nota", 60, 50, "NOTA", {}, true},
                {"Fornec.", 114, 44, "FORNECEDOR", {}, true},
                {"Nome do Fornecedor", 162, 300, "NOME_FORNECEDOR", {}, false}},
      item[] = {{"Produto", 0, 56, "MATERIA_PRIMA", {}, true},
                {"Descrição do Produto", 60, 360, "DESCRICAO_PRODUTO", {}, false},
                {"Qtde", 424, 90, "QUANTIDADE", mascara, true},
                {"Valor", 518, 90, "VALOR", mascara, true},
                {"Total", 612, 106, "TOTAL", mascara, true}};
    const auto alinhamento = [](const Coluna& c) { return c.direita ? Qt::AlignRight : Qt::AlignLeft; };
    const int colunasNota = comFornecedor ? 4 : 2;
    for (int i = 0; i < colunasNota; ++i)
        h.addLabel({px(nota[i].x), 0, px(nota[i].largura), linha}, QString::fromUtf8(nota[i].titulo),
                   alinhamento(nota[i]))
            .setBold();
    for (const Coluna& c : item) {
        h.addLabel({px(c.x), linha, px(c.largura), linha}, QString::fromUtf8(c.titulo), alinhamento(c)).setBold();
        l.detail.addField({px(c.x), 0, px(c.largura), linha}, QString::fromLatin1(c.campo), c.mascara, alinhamento(c));
    }
    h.addLine(2 * linha + px(2));
    l.detail.height = linha;
    const auto somas = [&](report::Band& b, double y) {
        for (const char* campo : {"QUANTIDADE", "TOTAL"}) {
            const Coluna& c = *std::find_if(std::begin(item), std::end(item), [campo](const Coluna& k) {
                return qstrcmp(k.campo, campo) == 0;
            });
            b.addTotal({px(c.x), y, px(c.largura), linha}, report::TotalKind::Sum, QString::fromLatin1(campo), mascara)
                .setBold();
        }
    };
    QStringList chaveNota{QStringLiteral("NUMERO")};
    if (agrupamento != Agrupamento::Nenhum) {
        const bool porFornecedor = agrupamento == Agrupamento::Fornecedor;
        const QString chave = porFornecedor ? QStringLiteral("FORNECEDOR") : QStringLiteral("CENTRO_CUSTO");
        const QString nome = porFornecedor ? QStringLiteral("NOME_FORNECEDOR") : QStringLiteral("DESCRICAO_CENTRO_CUSTO");
        chaveNota.prepend(chave);
        auto& externo = l.addGroup(chave.toLower(), {chave});
        externo.header.height = linha + px(4);
        externo.header.addField({0, px(2), px(56), linha}, chave, QString(), Qt::AlignRight).setBold();
        externo.header.addField({px(60), px(2), px(400), linha}, nome).setBold();
        externo.footer.height = linha + px(6);
        externo.footer.addLine(px(1), px(424));
        externo.footer
            .addLabel({0, px(3), px(420), linha},
                      porFornecedor ? QStringLiteral("T.O.T.A.L.  F.O.R.N.E.C.E.D.O.R. ==>")
                                    : QStringLiteral("T.O.T.A.L.  C.E.N.T.R.O.  C.U.S.T.O. ==>"),
                      Qt::AlignRight)
            .setBold();
        somas(externo.footer, px(3));
    }
    auto& g = l.addGroup(QStringLiteral("nota"), chaveNota);
    g.header.height = linha + px(2);
    for (int i = 0; i < colunasNota; ++i)
        g.header.addField({px(nota[i].x), px(1), px(nota[i].largura), linha}, QString::fromLatin1(nota[i].campo),
                          nota[i].mascara, alinhamento(nota[i]))
            .setBold();
    // The footer reads the invoice's own last row: its remark.
    g.footer.height = linha + px(4);
    g.footer.addLine(px(1), px(424));
    g.footer.addMemo({px(60), px(3), px(360), linha}, QStringLiteral("OBSERVACAO"));
    somas(g.footer, px(3));
    l.summary.height = linha + px(6);
    l.summary.addLine(px(1));
    l.summary.addLabel({0, px(3), px(420), linha}, QStringLiteral("T.O.T.A.L.  G.E.R.A.L. ==>"), Qt::AlignRight)
        .setBold();
    somas(l.summary, px(3));
    // An empty page footer: the screen code's stamp alone goes there.
    l.pageFooter.height = px(21);
}
