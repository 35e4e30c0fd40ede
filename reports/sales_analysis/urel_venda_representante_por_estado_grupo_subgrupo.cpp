/*
 * Builds a sales report for representatives, broken down by customer state, product group and
 * subgroup. The constructor sets up the filters, columns and nested breaks; validarFiltros checks
 * the ticked filters, montarConsulta writes a query with one row per invoice item, and
 * carregarDados merges those rows into tbtemp, which feeds the printed listing. The box
 * cblistar_resumido is read both while loading and while printing, and decides whether a line
 * stands for a product or a subgroup. The break keys, the tbtemp field names and the sort index
 * depend on one another and have to be changed together.
 */
#include "reports/sales_analysis/urel_venda_representante_por_estado_grupo_subgrupo.h"

#include "frames/cadastros.h"
#include "frames/maiusculas_digitadas.h"
#include "frames/relatorio_filtros.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "services/globais.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

#include <cmath>
#include <map>
#include <tuple>

namespace venda_estado_grupo {

} // namespace venda_estado_grupo

Tfrmrel_venda_representante_por_estado_grupo_subgrupo::Tfrmrel_venda_representante_por_estado_grupo_subgrupo(
    QWidget* pai)
    : TRelatorioNotasBase(QStringLiteral("frmrel_venda_representante_por_estado_grupo_subgrupo"),
                          QStringLiteral("Relatório da Venda dos Representantes por Estado\\Grupo\\Subgrupo"), pai)
{
    // The widget pointers are null until assigned here, so each box and its field must be created
    // before filtroCodigo receives the pair.
    adicionarSecao(QStringLiteral("gbfiltro"), QStringLiteral(" Opções de Filtro "));
    cbfiltrar_data_emissao = adicionarFiltroEmissao(periodo, true, true);
    cbfiltrar_estado = adicionarCaixa(QStringLiteral("cbfiltrar_estado"), QStringLiteral("Estado"), false);
    edtestado = adicionarCodigoTexto(QStringLiteral("estado"), QStringLiteral("nome_estado"), cadastros::aliquotaEstado(),
                                     QString(), 2, QStringLiteral("Estado"));
    MaiusculasDigitadas::instalar(edtestado->edit);
    filtroCodigo(cbfiltrar_estado, edtestado);
    cbfiltrar_cliente = adicionarCaixa(QStringLiteral("cbfiltrar_cliente"), QStringLiteral("Cliente"), false);
    edtcliente = adicionarCodigo(QStringLiteral("cliente"), QStringLiteral("nome_cliente"), cadastros::cliente(),
                                 QStringLiteral("Cliente"));
    filtroCodigo(cbfiltrar_cliente, edtcliente);
    cbfiltrar_representante =
        adicionarCaixa(QStringLiteral("cbfiltrar_representante"), QStringLiteral("Representante"), false);
    edtrepresentante = adicionarCodigo(QStringLiteral("representante"), QStringLiteral("nome_representante"),
                                       cadastros::representanteVenda(), QStringLiteral("Representante"));
    filtroCodigo(cbfiltrar_representante, edtrepresentante);
    cbfiltrar_grupo_produto =
        adicionarCaixa(QStringLiteral("cbfiltrar_grupo_produto"), QStringLiteral("Grupo do Produto"), false);
    edtgrupo_produto = adicionarCodigo(QStringLiteral("grupo_produto"), QStringLiteral("descricao_grupo_produto"),
                                       cadastros::grupoProduto(), QStringLiteral("Grupo do Produto"));
    edtgrupo_produto->edit->setMaxLength(10);
    filtroCodigo(cbfiltrar_grupo_produto, edtgrupo_produto);
    cbfiltrar_subgrupo_produto =
        adicionarCaixa(QStringLiteral("cbfiltrar_subgrupo_produto"), QStringLiteral("Subgrupo do Produto"), false);
    edtsubgrupo_produto = adicionarCodigo(QStringLiteral("subgrupo_produto"), QStringLiteral("descricao_subgrupo_produto"),
                                          cadastros::subgrupoProduto(), QStringLiteral("Subgrupo do Produto"));
    edtsubgrupo_produto->edit->setMaxLength(10);
    // Subgroups are numbered within the group field's group; chosen over every group, the group follows.
    edtsubgrupo_produto->colunaPai = QStringLiteral("GRUPO");
    // Evaluated at each call, so a later change of group is seen. While the group's name box is
    // empty the result is 0, even if a code has been typed; only a group whose name is showing
    // restricts the subgroup.
    edtsubgrupo_produto->pai = [this] { return edtgrupo_produto->nome->text().isEmpty() ? 0 : edtgrupo_produto->valor(); };
    edtsubgrupo_produto->classeConsultaTodos = QStringLiteral("Tfrmcons_subgrupo_grupo_produto");
    // Choosing a subgroup from the list of all groups hands its group number back to the group
    // field, which keeps the two filters consistent.
    edtsubgrupo_produto->aoEscolherPai = [this](int g) { edtgrupo_produto->buscar(g); };
    filtroCodigo(cbfiltrar_subgrupo_produto, edtsubgrupo_produto);
    adicionarSecao(QStringLiteral("gblistar"), QStringLiteral(" Listar "));
    cblistar_resumido = adicionarCaixa(QStringLiteral("cblistar_resumido"), QStringLiteral("Relatório Resumido"), false);
    adicionarPadrao([this] { cbfiltrar_data_emissao->setFocus(); });
    usarBotaoFiltrar(false);
    definirTextoNoDestino(false);
    semDadosEmCaixaSimples();
    // The listing reads tbtemp, so the column and break names below are the field names
    // carregarDados creates there, not the aliases of the query.
    imprimirDeTbtemp(true);

    LayoutRelatorio& lr = adicionarLayout(QStringLiteral("qr"));
    ListagemNotas d;
    d.faixaFiltros = true;
    // Reads the box when the band is printed rather than now, so the same layout serves both the
    // detailed and the summary listing.
    const auto detalhado = [this](const report::Context&) { return !cblistar_resumido->isChecked(); };
    // CODIGO and DESCRICAO are filled by carregarDados with the product in the detailed listing
    // and with the subgroup in the summary, which lets one set of columns serve both.
    d.colunas << ColunaNotas{QStringLiteral("Produto"), {}, QStringLiteral("CODIGO"), 0, 60, Qt::AlignRight}
              << ColunaNotas{QStringLiteral("Descrição do Produto"), {}, QStringLiteral("DESCRICAO"), 66, 330}
              << ColunaNotas{QString(), {}, QStringLiteral("UNIDADE_PRODUTO"), 400, 30}
              << ColunaNotas{QStringLiteral("Quantidade"), {}, QStringLiteral("QUANTIDADE"), 440, 120, Qt::AlignRight,
                             QStringLiteral(",0.000")}
              << ColunaNotas{QStringLiteral("Total"), {}, QStringLiteral("TOTAL"), 570, 130, Qt::AlignRight,
                             QStringLiteral(",0.00")};
    const QStringList somas{QStringLiteral("QUANTIDADE"), QStringLiteral("TOTAL")};
    // Makes one break level with the same sums as the others. The header shows code and name, the
    // footer the name alone: code 12 named Ferragens gives "12  Ferragens" above and "Ferragens
    // ==>" below. somas is captured by reference because nivel is only called inside this
    // constructor.
    const auto nivel = [&somas](const char* nome, QStringList chaves, const char* codigo, const char* descricao) {
        QuebraNotas q;
        q.nome = QString::fromLatin1(nome);
        q.chaves = std::move(chaves);
        const QString c = QString::fromLatin1(codigo), t = QString::fromLatin1(descricao);
        // c and t are captured by value because these functions are called after nivel has
        // returned and its locals are gone.
        q.cabecalho = [c, t](const report::Context& x) { return x.text(c) + QStringLiteral("  ") + x.text(t); };
        q.rodape = [t](const report::Context& x) { return x.text(t) + QStringLiteral(" ==>"); };
        q.somas = somas;
        q.linhaNoRodape = false;
        return q;
    };
    // The representative level starts as an ordinary one and then replaces the header, the footer
    // and the footer line. Its header text spans three lines, hence the larger linhasCabecalho.
    QuebraNotas rep = nivel("representante", {QStringLiteral("REPRESENTANTE")}, "REPRESENTANTE", "NOME_REPRESENTANTE");
    rep.linhasCabecalho = 4;
    rep.cabecalho = [](const report::Context& c) {
        return QStringLiteral("Representante.: ") + c.text(QStringLiteral("REPRESENTANTE")) + QStringLiteral(" - ") +
               c.text(QStringLiteral("NOME_REPRESENTANTE")) + QStringLiteral("   Fone.: ") +
               c.text(QStringLiteral("FONE_REPRESENTANTE")) + QStringLiteral("\nEndereço......: ") +
               c.text(QStringLiteral("ENDERECO_REPRESENTANTE")) + QStringLiteral("\nCidade........: ") +
               c.text(QStringLiteral("CIDADE_REPRESENTANTE"));
    };
    rep.rodape = [](const report::Context&) { return QStringLiteral("T.O.T.A.L. ==>"); };
    rep.linhaNoRodape = true;
    // The levels go from outermost to innermost, and each repeats the keys of the levels above it.
    // Without them, a representative whose last state is SP followed by one whose first state is
    // also SP would not open a new state break. The front() and back() calls below rely on this
    // order too.
    d.quebras << rep
              << nivel("estado", {QStringLiteral("REPRESENTANTE"), QStringLiteral("ESTADO")}, "ESTADO", "NOME_ESTADO")
              << nivel("grupo", {QStringLiteral("REPRESENTANTE"), QStringLiteral("ESTADO"), QStringLiteral("GRUPO_PRODUTO")},
                       "GRUPO_PRODUTO", "DESCRICAO_GRUPO_PRODUTO")
              << nivel("subgrupo",
                       {QStringLiteral("REPRESENTANTE"), QStringLiteral("ESTADO"), QStringLiteral("GRUPO_PRODUTO"),
                        QStringLiteral("SUBGRUPO_PRODUTO")},
                       "SUBGRUPO_PRODUTO", "DESCRICAO_SUBGRUPO_PRODUTO");
    MontarListagemNotas(lr, d);
    report::Layout& l = lr.relatorio.layout();
    // The groups exist only after MontarListagemNotas has run. The front one is the
    // representative, so each representative starts on a new page.
    l.groups.front().newPageBefore = true;
    // The summary listing prints one line per subgroup: no subgroup heading or footer.
    l.groups.back().header.printWhen = detalhado;
    l.groups.back().footer.printWhen = detalhado;
    definirPadroesNaCriacao(true);
    concluirMontagem();
}

// Dates are checked only while the issue date box is ticked, so an unused period cannot hold up
// the report. The results of dataValida are not looked at here, so a refusal has to come from that
// call itself. The code filters follow, each with the message for a ticked box left without a
// code.
void Tfrmrel_venda_representante_por_estado_grupo_subgrupo::validarFiltros()
{
    if (cbfiltrar_data_emissao->isChecked()) {
        periodo.inicial->dataValida();
        periodo.final->dataValida();
    }
    exigirCodigosMarcados(
        {{cbfiltrar_estado, edtestado, "Estado não Informado. Preencha o Campo para Continuar..."},
         {cbfiltrar_cliente, edtcliente, "Cliente não Informado. Preencha o Campo para Continuar..."},
         {cbfiltrar_representante, edtrepresentante, "Representante não Informado. Preencha o Campo para Continuar..."},
         {cbfiltrar_grupo_produto, edtgrupo_produto, "Grupo do Produto não Informado. Preencha o Campo para Continuar..."},
         {cbfiltrar_subgrupo_produto, edtsubgrupo_produto,
          "SubGrupo do Produto não Informado. Preencha o Campo para Continuar..."}});
}

QString Tfrmrel_venda_representante_por_estado_grupo_subgrupo::montarTitulo()
{
    return QStringLiteral("Relatório das Vendas dos Representantes por Estado\\Grupo\\Subgrupo");
}

void Tfrmrel_venda_representante_por_estado_grupo_subgrupo::montarConsulta(SqlRelatorio& sql)
{
    // The inner join to IT_NOTA gives one row per invoice item, so invoice data repeats across
    // rows. The state is that of the customer's city (CI), while RE_ESTADO is only part of the
    // representative's address. LIQUIDO is the item total less both discounts, with nulls as 0:
    // 100 with discounts of 10 and 5 gives 85. The left joins keep items whose product, group,
    // subgroup or city record is absent.
    sql << QStringLiteral("SELECT N.REPRESENTANTE, RE.NOME RE_NOME, RE.ENDERECO RE_ENDERECO, RE.BAIRRO RE_BAIRRO, "
                          "RE.CEP RE_CEP, RE.CIDADE RE_CIDADE, RE.ESTADO RE_ESTADO, RE.FONE RE_FONE,")
        << QStringLiteral("CI.ESTADO CI_ESTADO, E.NOME E_NOME, PR.GRUPO PR_GRUPO, GP.DESCRICAO GP_DESCRICAO, "
                          "PR.SUBGRUPO PR_SUBGRUPO, SP.DESCRICAO SP_DESCRICAO,")
        << QStringLiteral("I.PRODUTO, PR.DESCRICAO PR_DESCRICAO, PR.UNIDADE PR_UNIDADE, COALESCE(I.QUANTIDADE, 0) QUANTIDADE,")
        << QStringLiteral("COALESCE(I.TOTAL, 0) - COALESCE(I.DESCONTO_ICMS, 0) - COALESCE(I.VALOR_DESCONTO_RATEADO, 0) "
                          "LIQUIDO")
        << QStringLiteral("FROM NOTA N")
        << QStringLiteral("JOIN IT_NOTA I ON I.EMPRESA = N.EMPRESA AND I.SERIE = N.SERIE AND I.NUMERO = N.NUMERO")
        << QStringLiteral("LEFT OUTER JOIN PRODUTO PR ON PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.PRODUTO")
        << QStringLiteral("LEFT OUTER JOIN GRUPO_PRODUTO GP ON GP.EMPRESA = PR.EMPRESA AND GP.CADASTRO = PR.GRUPO")
        << QStringLiteral("LEFT OUTER JOIN SUBGRUPO_PRODUTO SP ON SP.EMPRESA = PR.EMPRESA AND SP.GRUPO = PR.GRUPO "
                          "AND SP.CADASTRO = PR.SUBGRUPO")
        << QStringLiteral("LEFT OUTER JOIN NATUREZA_OPERACAO NA ON NA.EMPRESA = I.EMPRESA AND NA.CADASTRO = I.NATUREZA_OPERACAO")
        << QStringLiteral("LEFT OUTER JOIN REPRESENTANTE_VENDA RE ON RE.EMPRESA = N.EMPRESA AND RE.CADASTRO = N.REPRESENTANTE")
        << QStringLiteral("LEFT OUTER JOIN CLIENTE CL ON CL.EMPRESA = N.EMPRESA AND CL.CADASTRO = N.CLIENTE")
        << QStringLiteral("LEFT OUTER JOIN CIDADE CI ON CI.CADASTRO = CL.CODIGO_CIDADE")
        << QStringLiteral("LEFT OUTER JOIN ALIQUOTA_ESTADO E ON E.EMPRESA = N.EMPRESA AND E.ESTADO = CI.ESTADO");
    // Supplies :EMPRESA, which appears only in the fixed condition on N below. The joined tables,
    // except CIDADE, take their company from N or from I, so this single value confines them as
    // well.
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    // Each option ties a box and its field to a column and a label. The columns use the aliases of
    // the FROM clause above, so renaming an alias means changing it here too.
    QList<OpcaoFiltroRelatorio> o;
    o << OpcaoPeriodo(cbfiltrar_data_emissao, periodo, [] { return QStringLiteral("N.EMISSAO"); },
                      [] { return QStringLiteral("Emissão ==>"); });
    o << OpcaoCodigo(cbfiltrar_estado, edtestado, QStringLiteral("CI.ESTADO"), QStringLiteral("Estado ==>"));
    o << OpcaoCodigo(cbfiltrar_cliente, edtcliente, QStringLiteral("N.CLIENTE"), QStringLiteral("Cliente ==>"));
    o << OpcaoCodigo(cbfiltrar_representante, edtrepresentante, QStringLiteral("N.REPRESENTANTE"),
                     QStringLiteral("Representante ==>"));
    o << OpcaoCodigo(cbfiltrar_grupo_produto, edtgrupo_produto, QStringLiteral("PR.GRUPO"), QStringLiteral("Grupo ==>"));
    o << OpcaoCodigo(cbfiltrar_subgrupo_produto, edtsubgrupo_produto, QStringLiteral("PR.SUBGRUPO"),
                     QStringLiteral("SubGrupo ==>"));
    // The condition on NA.GERA_COMISSAO undoes the effect of its left join: an item without a
    // matching operation nature has null there and is dropped. Only invoices in one of the two
    // listed statuses count.
    aplicarCondicoes(sql,
                     {QStringLiteral("N.EMPRESA = :EMPRESA"), QStringLiteral("NA.GERA_COMISSAO = '2'"),
                      QStringLiteral("(N.STATUS = 'Faturada' OR N.STATUS = 'NFE Autorizada')")},
                     o);
}

// Works in two passes: the query rows are first merged in memory, one entry per printed line, and
// then written to a freshly defined tbtemp that is sorted by name for printing.
bool Tfrmrel_venda_representante_por_estado_grupo_subgrupo::carregarDados()
{
    using namespace venda_estado_grupo;
    // Holds one printed line. The texts in descricao are found by position, 0 to 8, when the
    // records are written, so their order must match the d[...] indexes further down.
    struct Linha {
        QVariantList descricao;
        double quantidade = 0, total = 0;
    };
    // Read once, so that the merge key, the records and the sort order of this load all follow the
    // same choice.
    const bool detalhado = !cblistar_resumido->isChecked();
    using Chave = std::tuple<int, QString, int, int, int>;
    // The map serves to merge rows; its key order does not decide the printed order, which comes
    // from the index built at the end.
    std::map<Chave, Linha> linhas;
    {
        // The inner block ends the life of progresso as soon as the query has been read, before
        // tbtemp is rebuilt.
        EscopoProgresso progresso(QStringLiteral("Filtrando a Venda dos Representantes..."));
        progresso.contar(query1->recordCount());
        const auto f = [this](const char* c) { return query1->field(QString::fromLatin1(c)); };
        const auto t = [&f](const char* c) { return f(c).asString(); };
        for (query1->first(); !query1->eof(); query1->next()) {
            // In the summary the product part of the key is 0, so products 15 and 16 of the same
            // subgroup fall into one line. In the detailed listing they stay apart, and only
            // repeated sales of the same product are added together.
            const Chave k{f("REPRESENTANTE").asInt(), t("CI_ESTADO"), f("PR_GRUPO").asInt(), f("PR_SUBGRUPO").asInt(),
                          detalhado ? f("PRODUTO").asInt() : 0};
            // A new key gets a Linha with zeroed sums, and an existing one is left as it is. The
            // texts are therefore taken from the first row of each key, cut to the sizes of the
            // tbtemp fields declared below.
            auto [it, novo] = linhas.try_emplace(k);
            Linha& l = it->second;
            if (novo)
                l.descricao = {t("RE_NOME").left(50),
                               t("RE_FONE").left(15),
                               (t("RE_ENDERECO") + QStringLiteral(", ") + t("RE_BAIRRO")).left(100),
                               (t("RE_CEP") + QStringLiteral(" - ") + t("RE_CIDADE") + QStringLiteral(" - ") +
                                t("RE_ESTADO"))
                                   .left(100),
                               t("E_NOME").left(50),
                               t("GP_DESCRICAO").left(50),
                               t("SP_DESCRICAO").left(50),
                               t("PR_DESCRICAO").left(120),
                               t("PR_UNIDADE").left(3)};
            // Rounding after each addition keeps binary floating-point residue from building up
            // over many items.
            l.quantidade = os::roundQuantity(l.quantidade + f("QUANTIDADE").asDouble());
            l.total = os::roundMoney(l.total + f("LIQUIDO").asDouble());
            progresso.avancar();
        }
    }
    using T = db::FieldType;
    // A previous run may have left its fields and its chosen index in place, so the table is
    // closed and both are cleared before the fields are defined again.
    tbtemp->close();
    tbtemp->setIndexName(QString());
    tbtemp->clearFields();
    // The order of this list is also the order of the values passed to appendRecord, so a field
    // added or moved here needs the same change there.
    const QList<std::tuple<const char*, T, int>> campos{
        {"REPRESENTANTE", T::Integer, 0},          {"NOME_REPRESENTANTE", T::VarChar, 50},
        {"FONE_REPRESENTANTE", T::VarChar, 15},    {"ENDERECO_REPRESENTANTE", T::VarChar, 100},
        {"CIDADE_REPRESENTANTE", T::VarChar, 100}, {"ESTADO", T::VarChar, 2},
        {"NOME_ESTADO", T::VarChar, 50},           {"GRUPO_PRODUTO", T::Integer, 0},
        {"DESCRICAO_GRUPO_PRODUTO", T::VarChar, 50}, {"SUBGRUPO_PRODUTO", T::Integer, 0},
        {"DESCRICAO_SUBGRUPO_PRODUTO", T::VarChar, 50}, {"PRODUTO", T::Integer, 0},
        {"DESCRICAO_PRODUTO", T::VarChar, 120},    {"UNIDADE_PRODUTO", T::VarChar, 3},
        {"CODIGO", T::Integer, 0},                 {"DESCRICAO", T::VarChar, 120},
        {"QUANTIDADE", T::Double, 0},              {"TOTAL", T::Double, 0}};
    for (const auto& [nome, tipo, tamanho] : campos)
        tbtemp->addField(QString::fromLatin1(nome), tipo, tamanho);
    tbtemp->open();
    // In the summary the product fields stay null and CODIGO and DESCRICAO take the subgroup:
    // subgroup 7 prints as 7 with its own description and the sums of all its products.
    for (const auto& [k, l] : linhas) {
        const auto& [rep, estado, grupo, subgrupo, produto] = k;
        const QVariantList& d = l.descricao;
        // The line shows the product (detailed) or the subgroup (summary).
        tbtemp->appendRecord({rep, d[0], d[1], d[2], d[3], estado, d[4], grupo, d[5], subgrupo, d[6],
                              detalhado ? QVariant(produto) : QVariant(), detalhado ? d[7] : QVariant(),
                              detalhado ? d[8] : QVariant(), detalhado ? produto : subgrupo, detalhado ? d[7] : d[6],
                              l.quantidade, l.total});
    }
    // With no rows to print, the outcome is left to the base class, and no index is built.
    if (tbtemp->isEmpty())
        return TRelatorioNotasBase::carregarDados();
    // Names come first so that the listing is alphabetical, and each name is followed by its code
    // so that two representatives or groups with the same name do not interleave. Records sharing
    // break keys must stay adjacent, or a break would open twice and split its totals.
    QString ordem = QStringLiteral("NOME_REPRESENTANTE;REPRESENTANTE;NOME_ESTADO;ESTADO;DESCRICAO_GRUPO_PRODUTO;"
                                   "GRUPO_PRODUTO;DESCRICAO_SUBGRUPO_PRODUTO;SUBGRUPO_PRODUTO");
    // A summary line is already unique per subgroup and has no product, so these two keys matter
    // only in the detailed listing.
    if (detalhado)
        ordem += QStringLiteral(";DESCRICAO_PRODUTO;PRODUTO");
    tbtemp->addIndex(QStringLiteral("IDXIMPRESSAO"), ordem);
    tbtemp->setIndexName(QStringLiteral("IDXIMPRESSAO"));
    tbtemp->first();
    return true;
}
