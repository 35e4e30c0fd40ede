/*
 * Lists the quantities of the product stock entries, summed per product and entry date, with a
 * grand total at the end. Every filter is a check box paired with its input controls: the
 * constructor ties them together, validarFiltros checks the codes whose box is ticked, and
 * montarConsulta turns the same pairs into conditions of the query. A filter left unticked adds no
 * restriction. The order boxes affect only the ORDER BY, and closing the window also empties the
 * shared search filter.
 */
#include "reports/stock_production/urel_mapa_entrada_estoque_produto.h"

#include "frames/colunas_relatorio.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_filtros.h"
#include "reports/stock_production/mapas_ordem_servico.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/relogio.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

Tfrmrel_mapa_entrada_estoque_produto::Tfrmrel_mapa_entrada_estoque_produto(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_entrada_estoque_produto"),
                     QStringLiteral("Mapa das Entradas de Estoque dos Produtos"), pai)
{
    adicionarSecao(QStringLiteral("gbfiltro"), QStringLiteral(" Opções de Filtro:  "));
    cbempresa = adicionarCaixa(QStringLiteral("cbempresa"), QStringLiteral("Empresa"), false);
    edtempresa = adicionarCodigo(QStringLiteral("empresa"), QStringLiteral("instituicao"), cadastros::empresa(),
                                 QStringLiteral("Empresa"), QStringLiteral("Nome da Empresa"));
    cbemissao = adicionarCaixa(QStringLiteral("cbemissao"), QStringLiteral("Emissão"), false);
    periodo = adicionarPeriodo();
    // These texts belong to the period's own check; validarFiltros does not look at the dates.
    periodo.inicial->mensagemInvalida = QStringLiteral("Data de emissão inicial não informada ou inválida. Verifique...");
    periodo.final->mensagemInvalida = QStringLiteral("Data de emissão final não informada ou inválida. Verifique...");
    cbfuncionario = adicionarCaixa(QStringLiteral("cbfuncionario"), QStringLiteral("Funcionário"), false);
    edtfuncionario = adicionarCodigo(QStringLiteral("funcionario"), QStringLiteral("nome_funcionario"),
                                     cadastros::funcionario(), QStringLiteral("Funcionário"),
                                     QStringLiteral("Nome do Funcionário"));
    // At most eight characters, so a numeric code ends at 99999999 and fits in a 32-bit int.
    edtfuncionario->edit->setMaxLength(8);
    cbproduto = adicionarCaixa(QStringLiteral("cbproduto"), QStringLiteral("Produto"), false);
    edtproduto = adicionarCodigo(QStringLiteral("produto"), QStringLiteral("descricao_produto"),
                                 CadastroProdutoOrdemServico(), QStringLiteral("Produto"),
                                 QStringLiteral("Descrição do Produto"));
    edtproduto->edit->setMaxLength(8);
    adicionarSecao(QStringLiteral("gbordem"), QStringLiteral(" Ordem:  "));
    cbordem_numerica = adicionarCaixa(QStringLiteral("cbordem_numerica"), QStringLiteral("Ordem Numérica"), true);
    cbordem_alfabetica = adicionarCaixa(QStringLiteral("cbordem_alfabetica"), QStringLiteral("Ordem Alfabética"), false);
    // The two boxes exclude each other. The query tests cbordem_alfabetica alone, so numeric order
    // is what applies whenever that box is off.
    excluirMutuamente({cbordem_numerica, cbordem_alfabetica}, false);

    // From here each box is tied to the controls it governs. A new filter needs its pair here, an
    // option in montarConsulta, its reset in the "Limpar" action and, for a code, a row in
    // validarFiltros.
    filtroDaCaixa(cbempresa, ControlesCodigo(edtempresa));
    filtroDaCaixa(cbemissao,
                  {periodo.inicial->edit, RotuloDe(periodo.inicial->edit), RotuloDe(periodo.final->edit),
                   periodo.final->edit},
                  [this] {
                      // Proposes the whole month of the current date: on 15 March the fields
                      // receive 1 March and 31 March.
                      const QDate hoje = HojeEstacao();
                      periodo.inicial->definir(PrimeiroDiaMes(hoje));
                      periodo.final->definir(UltimoDiaMes(hoje));
                  });
    filtroDaCaixa(cbfuncionario, ControlesCodigo(edtfuncionario));
    filtroDaCaixa(cbproduto, ControlesCodigo(edtproduto));
    // "Limpar": no filter, numeric order, every field empty.
    adicionarPadrao([this] {
        for (QCheckBox* c : {cbempresa, cbemissao, cbfuncionario, cbproduto})
            c->setChecked(false);
        // The alphabetical box goes off first, so the mutual exclusion has nothing left to undo
        // when the numeric one goes on.
        cbordem_alfabetica->setChecked(false);
        cbordem_numerica->setChecked(true);
        for (CampoCodigoRelatorio* c : {edtempresa, edtfuncionario, edtproduto})
            c->limpar();
        periodo.inicial->edit->clear();
        periodo.final->edit->clear();
    });
    // "Filtrar" (F10 too), "Limpar" and "Sair" without accelerators.
    btnImprimir->setText(QStringLiteral("Filtrar"));
    // The object name changes along with the caption, so a lookup by name has to use btnfiltrar
    // for this button.
    btnImprimir->setObjectName(QStringLiteral("btnfiltrar"));
    btnlimpar->setText(QStringLiteral("Limpar"));
    btnSair->setText(QStringLiteral("Sair"));
    montarLayout(adicionarLayout(QStringLiteral("rl")));
    // The graphic layout "rl" is the only one registered, so there is no text version to send to a
    // text destination; e-mail is turned off as well.
    definirTextoNoDestino(false);
    definirEmailNoDestino(false);
    definirLayoutsDeFiltro(true);
    concluirMontagem();
}

// The ticked dates were checked before (the frame checks the visible ones);
// a ticked code must be on file, employees and products of the current
// company whatever company is chosen.
void Tfrmrel_mapa_entrada_estoque_produto::validarFiltros()
{
    // Pairs each box with its field and its own message, so the loop below treats the three codes
    // alike.
    const struct {
        QCheckBox* caixa;
        CampoCodigoRelatorio* campo;
        const char* mensagem;
    } codigos[] = {
        {cbempresa, edtempresa, "Empresa não Informado. Preencha o Campo para Continuar..."},
        {cbfuncionario, edtfuncionario, "Funcionário não informado. Preencha o campo para continuar..."},
        {cbproduto, edtproduto, "Produto não informado. Preencha o campo para continuar..."},
    };
    // Unticked boxes are passed over, so a code left behind in an unused field cannot hold up the
    // report.
    for (const auto& c : codigos)
        if (c.caixa->isChecked())
            ExigirCodigo(c.campo, QString::fromUtf8(c.mensagem));
}

QString Tfrmrel_mapa_entrada_estoque_produto::montarTitulo()
{
    return QStringLiteral("Mapa das Entradas de Estoque dos Produtos");
}

void Tfrmrel_mapa_entrada_estoque_produto::montarConsulta(SqlRelatorio& sql)
{
    // Starts from the entry items and sums them: two entries of the same product on the same date
    // with 10 and 5 give one line with 15. The entry's date comes from the header table E, joined
    // by company and number.
    sql << QStringLiteral("SELECT E.EMISSAO, I.PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO, P.UNIDADE UNIDADE_PRODUTO, "
                          "SUM(I.QUANTIDADE) QUANTIDADE")
        << QStringLiteral("FROM IT_ENTRADA_ESTOQUE_PRODUTO I")
        << QStringLiteral("LEFT JOIN ENTRADA_ESTOQUE_PRODUTO E ON E.EMPRESA = I.EMPRESA AND E.NUMERO = I.NUMERO")
        << QStringLiteral("LEFT JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PRODUTO");
    // Each option joins a box, its input, the column it restricts and a caption. Company, date and
    // employee are tested on the entry header E, the product on the item I.
    QList<OpcaoFiltroRelatorio> o;
    o << OpcaoCodigo(cbempresa, edtempresa, QStringLiteral("E.EMPRESA"), QStringLiteral("Empresa ==>"));
    o << OpcaoPeriodo(cbemissao, periodo, [] { return QStringLiteral("E.EMISSAO"); },
                      [] { return QStringLiteral("Emissão ==>"); });
    o << OpcaoCodigo(cbfuncionario, edtfuncionario, QStringLiteral("E.FUNCIONARIO"), QStringLiteral("Funcionario ==>"));
    o << OpcaoCodigo(cbproduto, edtproduto, QStringLiteral("I.PRODUTO"), QStringLiteral("Produto ==>"));
    AplicarOpcoesFiltro(o, sql);
    // The conditions must already be in the statement, since GROUP BY follows WHERE. Both orders
    // contain code and description, so two products with the same description do not mix their
    // lines, and both end with the date, which puts each product's entries in date order.
    sql << QStringLiteral("GROUP BY I.PRODUTO, P.DESCRICAO, P.UNIDADE, E.EMISSAO")
        << (cbordem_alfabetica->isChecked() ? QStringLiteral("ORDER BY P.DESCRICAO, I.PRODUTO, P.UNIDADE, E.EMISSAO")
                                            : QStringLiteral("ORDER BY I.PRODUTO, P.DESCRICAO, P.UNIDADE, E.EMISSAO"));
}

void Tfrmrel_mapa_entrada_estoque_produto::closeEvent(QCloseEvent* evento)
{
    // FiltroPesquisa is not a field of this class, so it is emptied here to keep what this window
    // left in it from reaching a later search.
    FiltroPesquisa.limpar();
    TRelatorioBase::closeEvent(evento);
}

void Tfrmrel_mapa_entrada_estoque_produto::montarLayout(LayoutRelatorio& lr)
{
    using report::px;
    lr.imprimeAposConfigurar = false;
    report::Layout& l = lr.relatorio.layout();
    l.font = report::defaultFont(8);
    MontarCabecalhoPadrao(l);
    MontarFaixaFiltros(l);
    const double linha = px(14);
    // Each row gives title, field, left edge and width, with the mask and alignment where needed.
    // The grand total below repeats the 560 and 90 of the quantity column, so a change here has to
    // be made there too.
    MontarColunasRelatorio(l,
                           {{"Data", "EMISSAO", 0, 70, false, "dd/mm/yyyy"},
                            {"Produto", "PRODUTO", 75, 55, false, "", Qt::AlignRight},
                            {"Descrição do produto", "DESCRICAO_PRODUTO", 140, 380, false},
                            {"UN", "UNIDADE_PRODUTO", 525, 30, false},
                            {"Qtde", "QUANTIDADE", 560, 90, true, ",0.000"}},
                           linha);
    // Room for the rule at the top, a gap of 4, one line of 14 and 2 to spare, which makes 20.
    l.summary.height = linha + px(6);
    l.summary.addLine(px(1));
    // The label ends at 380 + 175 = 555, just short of the total that starts at 560.
    l.summary.addLabel({px(380), px(4), px(175), linha}, QStringLiteral("TOTAL GERAL ==>"), Qt::AlignRight).setBold();
    l.summary.addTotal({px(560), px(4), px(90), linha}, report::TotalKind::Sum, QStringLiteral("QUANTIDADE"),
                       QStringLiteral(",0.000"));
    MontarRodapePadrao(l);
}
