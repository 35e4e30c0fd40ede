/*
 * Prints sales order items grouped by representative, customer or load, on a screen that offers
 * filters and two grouping boxes. The constructor builds the controls and prepares five layouts
 * once; agrupamento() then decides the title, the row order, the figures and the layout of each
 * run. montarConsulta() turns the ticked filters into one parameterised query, and carregarDados()
 * copies its rows into the work table tbtemp, whose field names the layouts print and total. That
 * copy also leaves behind the number of distinct orders, which the summary band reads while
 * printing.
 */
#include "reports/sales_orders/urel_mapa_pedido_venda_detalhado_representante.h"

#include "frames/relatorio_filtros.h"
#include "reports/sales_orders/regras_pedidos_detalhados.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "platform/ui/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <set>
#include <utility>

namespace pedidosdetalhadosrepresentante {

// Describes the production order lookup: the code kept by the filter is ORDEM_PRODUCAO.NUMERO,
// while the text shown beside it is NUMERO_ORDEM_PRODUCAO. montarConsulta() compares the code with
// IT_ORDEM_PRODUCAO_PEDIDOS.ORDEM_PRODUCAO, so the two columns must not be swapped.
CadastroCodigo OrdemProducao()
{
    CadastroCodigo c;
    c.tabela = QStringLiteral("ORDEM_PRODUCAO");
    c.colunaCodigo = QStringLiteral("NUMERO");
    c.colunaNome = QStringLiteral("NUMERO_ORDEM_PRODUCAO");
    c.classeConsulta = QStringLiteral("Tfrmcons_ordem_producao");
    c.textoPesquisaNome = false;
    return c;
}

// These texts are data as well as labels: the chosen one is compared with P.STATUS, handed to
// ColunasPorStatus and printed in the title, so rewording one changes what the query finds. Order
// matters too, since the combo is created with position 2, which counted from zero is "Pendente".
const QStringList StatusPedido{QStringLiteral("Cancelado"), QStringLiteral("Faturado"), QStringLiteral("Pendente"),
                               QStringLiteral("Programado"), QStringLiteral("Em Produção")};

// False on the rows carregarDados() adds for a representative itself, which carry no order number.
// The detail band and the order header use it to stay silent on such rows, while the
// representative's heading still prints.
bool TemPedido(const report::Context& c)
{
    return !c.value(QStringLiteral("P_NUMERO")).isNull();
}

} // namespace pedidosdetalhadosrepresentante

using namespace pedidosdetalhadosrepresentante;

// Controls are created in the order they appear on the screen, and a box must exist before
// filtroDaCaixa() ties its fields to it. The layouts are registered here once, before any data
// exists, so whatever depends on a run has to be read later, at print time.
Tfrmrel_mapa_pedido_venda_detalhado_representante::Tfrmrel_mapa_pedido_venda_detalhado_representante(QWidget* pai)
    : TRelatorioPedidosBase(QStringLiteral("frmrel_mapa_pedido_venda_detalhado_representante"),
                            QStringLiteral("Mapa dos Pedidos de Venda por Representante..."), pai)
{
    adicionarSecao(QStringLiteral("gbfiltro"), QStringLiteral(" Opções de Filtro "));
    cbfiltrar_empresa = adicionarCaixa(QStringLiteral("cbfiltrar_empresa"), QStringLiteral("Empresa"), true);
    edtempresa = adicionarEmpresa(QStringLiteral("TODAS AS EMPRESAS..."));
    // The list handed over holds the labels as well as the edits, so that a whole field follows
    // its box and no label is left on its own.
    filtroDaCaixa(cbfiltrar_empresa, ControlesCampoPedidos(edtempresa));

    cbfiltrar_data = adicionarCaixa(QStringLiteral("cbfiltrar_data"), QStringLiteral("Data"), false);
    periodo = adicionarPeriodoDosMapas();
    // The lambda keeps its own copy of the period, which reaches the same two date fields through
    // its pointers; mesAtual() on the copy therefore acts on the fields of the screen.
    filtroDaCaixa(cbfiltrar_data, {periodo.inicial->edit, periodo.inicial->rotulo, periodo.final->edit,
                                   periodo.final->rotulo},
                  [p = periodo] { p.mesAtual(); });

    // Builds one "from code to code" filter: the box, its two code fields and the tie between
    // them. The box comes back through the reference parameter and the pair of fields as the
    // result, so one call fills both members of a filter.
    const auto faixa = [this](const QString& caixa, const QString& texto, const QString& nome, const QString& descricao,
                              const CadastroCodigo& cadastro, const QStringList& rotulos, QCheckBox*& cb) {
        cb = adicionarCaixa(caixa, texto, false);
        const FaixaCodigosRelatorio f = adicionarFaixaCodigos(nome, descricao, cadastro, rotulos);
        filtroDaCaixa(cb, ControlesCampoPedidos(f.inicial) + ControlesCampoPedidos(f.final));
        return f;
    };
    cliente = faixa(QStringLiteral("cbfiltrar_cliente"), QStringLiteral("Cliente"), QStringLiteral("cliente"),
                    QStringLiteral("nome_cliente"), cadastros::cliente(),
                    {QStringLiteral("Cliente Inicial"), QStringLiteral("Cliente Final")}, cbfiltrar_cliente);
    representante = faixa(QStringLiteral("cbfiltrar_representante"), QStringLiteral("Representante"),
                          QStringLiteral("representante"), QStringLiteral("nome_representante"),
                          cadastros::representanteVenda(),
                          {QStringLiteral("Representante Inicial"), QStringLiteral("Representante Final")},
                          cbfiltrar_representante);
    grupo = faixa(QStringLiteral("cbfiltrar_grupo"), QStringLiteral("Grupo"), QStringLiteral("grupo"),
                  QStringLiteral("descricao_grupo"), cadastros::grupoProduto(),
                  {QStringLiteral("Grupo Inicial"), QStringLiteral("Grupo Final")}, cbfiltrar_grupo);

    cbfiltrar_status = adicionarCaixa(QStringLiteral("cbfiltrar_status"), QStringLiteral("Status"), true);
    cbstatus = adicionarCombo(QStringLiteral("cbstatus"), QStringLiteral("Status"), StatusPedido, 2);
    QList<QWidget*> camposStatus{cbstatus};
    // A combo may have no label of its own, and a null pointer must not enter the list of controls
    // tied to the box.
    if (QWidget* r = RotuloDe(cbstatus))
        camposStatus << r;
    filtroDaCaixa(cbfiltrar_status, camposStatus);

    cbfiltrar_ordem_producao =
        adicionarCaixa(QStringLiteral("cbfiltrar_ordem_producao"), QStringLiteral("Ordem de Produção"), false);
    edtordem_producao = adicionarCodigo(QStringLiteral("ordem_producao"), QStringLiteral("numero_ordem_producao"),
                                        OrdemProducao(), QStringLiteral("Ordem de Produção"));
    filtroDaCaixa(cbfiltrar_ordem_producao, ControlesCampoPedidos(edtordem_producao));

    QLabel* agrupar = adicionarSecao(QStringLiteral("gbagrupar"), QStringLiteral(" Agrupar por "));
    cbagrupar_cliente = adicionarCaixa(QStringLiteral("cbagrupar_cliente"), QStringLiteral("Cliente"), false);
    cbagrupar_carga = adicionarCaixa(QStringLiteral("cbagrupar_carga"), QStringLiteral("Carga"), false);
    // Ticking one grouping clears the other, but both may be clear: agrupamento() reads that state
    // as grouping by representative, which has no box.
    excluirMutuamente({cbagrupar_cliente, cbagrupar_carga}, false);
    adicionarPadrao([this] { cbfiltrar_empresa->setFocus(); });
    // Ticked when the screen opens; "Limpar" leaves the box as the user set it.
    manterNoLimpar({cbfiltrar_empresa});

    imprimirDeTbtemp(true);
    // The names given here are the ones escolherLayout() asks for, so both places must change
    // together. A second argument of true marks the text version, which montarLayout() reads as
    // lr.texto; the load grouping has only a graphic version.
    montarLayout(adicionarLayout(QStringLiteral("qr_referencia_windows")), Agrupamento::Representante);
    montarLayout(adicionarLayout(QStringLiteral("qr_referencia_dos"), true), Agrupamento::Representante);
    montarLayout(adicionarLayout(QStringLiteral("qr_cliente_windows")), Agrupamento::Cliente);
    montarLayout(adicionarLayout(QStringLiteral("qr_cliente_dos"), true), Agrupamento::Cliente);
    montarLayout(adicionarLayout(QStringLiteral("qr_carga")), Agrupamento::Carga);
    definirAposSaida(AposSaida::FecharVisualizacoes);
    // "Filtrar" runs the report; F5 and F10 as on the print screens.
    btnImprimir->setText(QStringLiteral("Filtrar"));
    btnImprimir->setObjectName(QStringLiteral("btnfiltrar"));
    btnlimpar->setText(QStringLiteral("Limpar"));
    btnSair->setText(QStringLiteral("Sair"));
    // The defaults tick "Empresa" and "Status": the screen takes its size with them shown.
    definirPadroesNaCriacao(true);
    // Called once all sections, controls, defaults and layouts are in place; only the placing of
    // the grouping boxes in the right column follows it.
    concluirMontagem();
    colunaDireita({agrupar, cbagrupar_cliente, cbagrupar_carga});
}

// The single place where the two boxes become a grouping. Customer is tested first, then load, and
// with neither ticked the result is the representative grouping.
Tfrmrel_mapa_pedido_venda_detalhado_representante::Agrupamento
Tfrmrel_mapa_pedido_venda_detalhado_representante::agrupamento() const
{
    if (cbagrupar_cliente->isChecked())
        return Agrupamento::Cliente;
    return cbagrupar_carga->isChecked() ? Agrupamento::Carga : Agrupamento::Representante;
}

// The load list carries no status in its title. The other groupings put the text of the combo in
// brackets, for example "Mapa dos Pedidos de Venda (Pendente)...".
QString Tfrmrel_mapa_pedido_venda_detalhado_representante::montarTitulo()
{
    if (agrupamento() == Agrupamento::Carga)
        return QStringLiteral("Mapa dos Pedidos de Venda...");
    return QStringLiteral("Mapa dos Pedidos de Venda (") + cbstatus->currentText() + QStringLiteral(")...");
}

// Checks the code fields of the ticked filters before they are used as query parameters. The first
// bad field ends the check: it takes the focus and SilentAbort stops the run, the user having been
// told by a message already.
void Tfrmrel_mapa_pedido_venda_detalhado_representante::validarFiltros()
{
    // VerificarCampoInformado returns true when the field is missing, so the true branch is the
    // failing one.
    const auto exigir = [](CampoCodigoRelatorio* c, const QString& rotulo) {
        if (VerificarCampoInformado(c->edit->text(), rotulo)) {
            c->edit->setFocus();
            throw ui::SilentAbort();
        }
        // Codes are numbers: anything else is refused here, not by the database.
        bool ok = false;
        // Only the success flag counts, the number itself is dropped. " 12 " passes because spaces
        // around it are trimmed, while "12a" is refused.
        c->edit->text().trimmed().toLongLong(&ok);
        if (!ok) {
            MensagemAtencao(rotulo + QStringLiteral(" inválido. Informe somente números..."));
            c->edit->setFocus();
            throw ui::SilentAbort();
        }
    };
    // The order of this table is the order of checking, so with several bad fields the user is led
    // to the first one listed. A new code filter needs a row here besides its condition in
    // montarConsulta(). The two ends of a range are each checked alone, not against each other.
    const QList<std::pair<QCheckBox*, QList<std::pair<CampoCodigoRelatorio*, QString>>>> codigos{
        {cbfiltrar_cliente, {{cliente.inicial, QStringLiteral("Cliente Inicial")},
                             {cliente.final, QStringLiteral("Cliente Final")}}},
        {cbfiltrar_representante, {{representante.inicial, QStringLiteral("Representante Inicial")},
                                   {representante.final, QStringLiteral("Representante Final")}}},
        {cbfiltrar_grupo, {{grupo.inicial, QStringLiteral("Grupo Inicial")}, {grupo.final, QStringLiteral("Grupo Final")}}},
        {cbfiltrar_ordem_producao, {{edtordem_producao, QStringLiteral("Ordem de produção")}}}};
    for (const auto& [caixa, campos] : codigos)
        if (caixa->isChecked())
            for (const auto& [campo, rotulo] : campos)
                exigir(campo, rotulo);
}

// Builds the SELECT, then a WHERE from the ticked filters, then an ORDER BY that suits the report
// groups. The column aliases are the names carregarDados() reads, so renaming one means changing
// both. The outer joins keep an order in the result even when its items, customer, product or
// representative are not found, unless a filter on the joined table drops it.
void Tfrmrel_mapa_pedido_venda_detalhado_representante::montarConsulta(SqlRelatorio& sql)
{
    // The production orders of the order, joined in one text in their
    // sequence: an order under several of them lists its items once.
    sql << QStringLiteral(
               "SELECT P.EMPRESA P_EMPRESA, P.NUMERO P_NUMERO, P.EMISSAO P_EMISSAO, P.CLIENTE P_CLIENTE, C.NOME C_NOME, "
               "C.FANTASIA C_FANTASIA, C.ENDERECO C_ENDERECO, C.NUMERO_ENDERECO C_NUMERO_ENDERECO, C.BAIRRO C_BAIRRO, "
               "C.CIDADE C_CIDADE, C.ESTADO C_ESTADO, I.SEQ I_SEQ, I.PRODUTO I_PRODUTO, CASE I.EMBALADO WHEN 'Sim' THEN "
               "PR.DESCRICAO || ' - ' || 'EMBALADO' ELSE PR.DESCRICAO END AS PR_DESCRICAO, PR.UNIDADE PR_UNIDADE, "
               "I.QUANTIDADE I_QUANTIDADE, I.QUANTIDADE_FATURADA I_QUANTIDADE_FATURADA, I.VALOR I_VALOR, I.TOTAL "
               "I_TOTAL, I.VALOR_FRETE I_VALOR_FRETE, P.REPRESENTANTE P_REPRESENTANTE, RV.NOME RV_NOME, "
               "P.NUMERO_PEDIDO P_NUMERO_PEDIDO, P.NUMERO_ORCAMENTO P_NUMERO_ORCAMENTO, P.NUMERO_CARGA "
               "P_NUMERO_CARGA, P.ENDERECO_ENTREGA, P.NUMERO_ENDERECO_ENTREGA, P.BAIRRO_ENTREGA, P.CEP_ENTREGA, "
               "P.CIDADE_ENTREGA, P.ESTADO_ENTREGA, P.OBSERVACAO_PRODUCAO, (SELECT CAST(LIST(N, ', ') AS VARCHAR(200)) "
               "FROM (SELECT OP.NUMERO_ORDEM_PRODUCAO N FROM IT_ORDEM_PRODUCAO_PEDIDOS IOPP JOIN ORDEM_PRODUCAO OP ON "
               "OP.EMPRESA = IOPP.EMPRESA AND OP.NUMERO = IOPP.ORDEM_PRODUCAO WHERE IOPP.EMPRESA = P.EMPRESA AND "
               "IOPP.PEDIDO = P.NUMERO ORDER BY OP.NUMERO)) NUMERO_ORDEM_PRODUCAO")
        << QStringLiteral("FROM PEDIDO_VENDA P")
        << QStringLiteral("LEFT OUTER JOIN IT_PEDIDO_VENDA I ON I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO")
        << QStringLiteral("LEFT OUTER JOIN CLIENTE C ON C.EMPRESA = P.EMPRESA AND C.CADASTRO = P.CLIENTE")
        << QStringLiteral("LEFT OUTER JOIN PRODUTO PR ON PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.PRODUTO")
        << QStringLiteral("LEFT OUTER JOIN REPRESENTANTE_VENDA RV ON RV.EMPRESA = P.EMPRESA AND RV.CADASTRO = "
                          "P.REPRESENTANTE");
    QStringList condicoes;
    const auto condicao = [&](const QString& texto) { condicoes << texto; };
    // A ticked box with company 0 adds no condition, so every company is listed, just as with the
    // box clear.
    if (cbfiltrar_empresa->isChecked() && edtempresa->valor() != 0) {
        condicao(QStringLiteral("P.EMPRESA = :EMPRESA"));
        sql.parametro(QStringLiteral("EMPRESA"), edtempresa->valor());
    }
    if (cbfiltrar_data->isChecked()) {
        // Whole days: an issue with a time of day on the last day counts.
        condicao(QStringLiteral("P.EMISSAO >= :DATA_INICIAL AND P.EMISSAO < :DATA_SEGUINTE"));
        // The end is the day after the last one, compared with "less than". For a period of 1 to
        // 31 January the query takes issues from 1 January up to, but not including, 1 February,
        // so one at 18:30 on the 31st is listed.
        sql.parametro(QStringLiteral("DATA_INICIAL"), periodo.inicial->dataValida());
        sql.parametro(QStringLiteral("DATA_SEGUINTE"), periodo.final->dataValida().addDays(1));
    }
    // Adds an inclusive range on a column. The name fills both places of %1 and also forms the
    // parameter names: "CLIENTE" gives "P.CLIENTE BETWEEN :CLIENTE_INICIAL AND :CLIENTE_FINAL", so
    // each call needs a name of its own. An initial code above the final one matches nothing.
    const auto entre = [&](QCheckBox* caixa, const QString& coluna, const FaixaCodigosRelatorio& f, const QString& nome) {
        if (!caixa->isChecked())
            return;
        condicao(coluna + QStringLiteral(" BETWEEN :%1_INICIAL AND :%1_FINAL").arg(nome));
        sql.parametro(nome + QStringLiteral("_INICIAL"), f.inicial->valor());
        sql.parametro(nome + QStringLiteral("_FINAL"), f.final->valor());
    };
    entre(cbfiltrar_cliente, QStringLiteral("P.CLIENTE"), cliente, QStringLiteral("CLIENTE"));
    entre(cbfiltrar_representante, QStringLiteral("P.REPRESENTANTE"), representante, QStringLiteral("REPRESENTANTE"));
    // Unlike the customer and representative ranges, this one tests the product of the item. An
    // order is then listed with only its items of those groups, its totals cover just these, and
    // an order with no such item disappears.
    entre(cbfiltrar_grupo, QStringLiteral("PR.GRUPO"), grupo, QStringLiteral("GRUPO"));
    if (cbfiltrar_status->isChecked()) {
        condicao(QStringLiteral("P.STATUS = :STATUS"));
        sql.parametro(QStringLiteral("STATUS"), cbstatus->currentText());
    } else {
        // With the status box clear, cancelled orders are still left out. An order whose status is
        // null is left out as well, since comparing null with <> is not true in SQL.
        condicao(QStringLiteral("P.STATUS <> 'Cancelado'"));
    }
    if (cbfiltrar_ordem_producao->isChecked()) {
        // EXISTS selects the whole order without joining the link table to the items, so an order
        // tied to several production orders does not have its items repeated and its totals
        // multiplied.
        condicao(QStringLiteral("EXISTS (SELECT 1 FROM IT_ORDEM_PRODUCAO_PEDIDOS X WHERE X.EMPRESA = P.EMPRESA AND "
                                "X.PEDIDO = P.NUMERO AND X.ORDEM_PRODUCAO = :ORDEM_PRODUCAO)"));
        sql.parametro(QStringLiteral("ORDEM_PRODUCAO"), edtordem_producao->valor());
    }
    // The list is never empty here, because both branches of the status filter add a condition;
    // the word WHERE is therefore always followed by something.
    sql << QStringLiteral("WHERE ") + condicoes.join(QStringLiteral("\n  AND "));
    switch (agrupamento()) {
    case Agrupamento::Cliente:
        // The rows of a group must come together, or its header and total would print more than
        // once. The customer code follows the name so that two customers of the same name do not
        // mix, and the company follows the order number because the number alone does not identify
        // an order. The 14 is a position in the SELECT list, now PR_DESCRICAO: a column inserted
        // before it would silently change the sort.
        sql << QStringLiteral("ORDER BY C.NOME, P.CLIENTE, P.NUMERO, P.EMPRESA, 14, I.SEQ");
        break;
    case Agrupamento::Carga:
        // Within a load the orders run by the customer's city, then by number, so deliveries to
        // one city are listed together.
        sql << QStringLiteral("ORDER BY P.NUMERO_CARGA, C.CIDADE, P.NUMERO, P.EMPRESA, 14, I.SEQ");
        break;
    case Agrupamento::Representante:
        break; // ordered with the representatives' own rows
    }
}

// Rebuilds tbtemp, gathers the rows in memory, sorts them when grouping by representative and then
// loads them. Returns false when there is nothing to print. With the representative range ticked,
// representatives without orders also count as rows, so the report can come out with no order in
// it.
bool Tfrmrel_mapa_pedido_venda_detalhado_representante::carregarDados()
{
    using namespace pedidosdetalhados;
    using T = db::FieldType;
    const Agrupamento a = agrupamento();
    // The table is reused from one run to the next, so it is closed and its index and old fields
    // are dropped before the fields are defined again.
    tbtemp->close();
    tbtemp->setIndexName(QString());
    tbtemp->clearFields();
    // The position in this list is a contract: rows are added as plain value lists in the same
    // order, and the representative rows below write to positions 0, 18 and 19 by number. A field
    // inserted in the middle shifts them all, so add new ones at the end or correct both places.
    const struct {
        const char* nome;
        T tipo;
    } campos[] = {{"P_EMPRESA", T::Integer}, {"P_NUMERO", T::Integer}, {"P_EMISSAO", T::Date},
                  {"P_CLIENTE", T::Integer}, {"C_NOME", T::VarChar}, {"C_ENDERECO", T::VarChar},
                  {"C_CIDADE", T::VarChar}, {"I_SEQ", T::Integer}, {"I_PRODUTO", T::Integer},
                  {"PR_DESCRICAO", T::VarChar}, {"PR_UNIDADE", T::VarChar}, {"I_QUANTIDADE", T::Double},
                  {"I_QUANTIDADE_FATURADA", T::Double}, {"I_VALOR", T::Double}, {"I_TOTAL", T::Double},
                  {"QTDE", T::Double}, {"VALOR", T::Double}, {"FRETE", T::Double}, {"P_REPRESENTANTE", T::Integer},
                  {"RV_NOME", T::VarChar}, {"P_NUMERO_PEDIDO", T::VarChar}, {"P_NUMERO_ORCAMENTO", T::Integer},
                  {"P_NUMERO_CARGA", T::Integer}, {"OBSERVACAO_PRODUCAO", T::VarChar},
                  {"ENDERECO_ENTREGA", T::VarChar}, {"NUMERO_ORDEM_PRODUCAO", T::VarChar}};
    // Text fields hold 200 characters, the same length the query gives the joined list of
    // production orders; the other types take no size.
    for (const auto& c : campos)
        tbtemp->addField(QString::fromLatin1(c.nome), c.tipo, c.tipo == T::VarChar ? 200 : 0);
    tbtemp->open();
    LinhasTabelaTrabalho linhas(*tbtemp);
    const QString status = cbstatus->currentText();
    // A null INATIVO counts as active, because COALESCE turns it into '1', which differs from '2'.
    // These representatives are read from the current company.
    if (a == Agrupamento::Representante && cbfiltrar_representante->isChecked()) {
        // Every active representative of the range has its page, with orders or not.
        db::Query q(*trgeral, QStringLiteral("SELECT CADASTRO, NOME FROM REPRESENTANTE_VENDA WHERE EMPRESA = :EMPRESA "
                                             "AND CADASTRO BETWEEN :INICIAL AND :FINAL AND COALESCE(INATIVO, '1') <> '2'"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("INICIAL"), representante.inicial->valor());
        q.setInt(QStringLiteral("FINAL"), representante.final->valor());
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            // Every position starts as an empty value and only company, code and name are filled.
            // The order number thus stays null, which is what TemPedido() looks for.
            QVariantList v(std::size(campos));
            v[0] = EmpresaAtual;
            v[18] = q.field(0).value();
            v[19] = q.field(1).asString();
            linhas.adicionar(v);
        }
    }
    // Counts orders rather than item rows, by company and number together. Three items of order 10
    // in company 1 and one item of order 10 in company 2 make two orders.
    std::set<std::pair<int, int>> pedidos;
    {
        // The inner block ends the life of the progress display as soon as the rows are read,
        // before the sorting and loading below.
        EscopoProgresso progresso(QStringLiteral("Filtrando os Dados. Aguarde..."));
        progresso.contar(query1->recordCount());
        const auto f = [this](const char* nome) { return query1->field(QString::fromLatin1(nome)); };
        const auto t = [&f](const char* nome) { return f(nome).asString(); };
        for (query1->first(); !query1->eof(); query1->next()) {
            const double quantidade = f("I_QUANTIDADE").asDouble();
            // Kept as a variant so that the column rules still see whether the billed quantity is
            // null; only the value stored in the table turns null into zero.
            const QVariant faturada = f("I_QUANTIDADE_FATURADA").value();
            const double valor = f("I_VALOR").asDouble();
            // Only the representative grouping follows the status; the customer
            // and load groupings show what is still to bill.
            const ColunasItem colunas = a == Agrupamento::Representante
                                            ? ColunasPorStatus(status, quantidade, faturada, valor, f("I_TOTAL").asDouble())
                                            : ColunasAFaturar(quantidade, faturada, valor);
            // The parts are joined with fixed separators, so an address with an empty district or
            // number keeps the commas and dashes around the gap. The load layout prints this text
            // as the second line of the order header.
            QString endereco = t("C_ENDERECO") + QStringLiteral(", ") + t("C_NUMERO_ENDERECO") + QStringLiteral(" - ") +
                               t("C_BAIRRO") + QStringLiteral(" - ") + t("C_CIDADE") + QStringLiteral(", ") +
                               t("C_ESTADO");
            pedidos.insert({f("P_EMPRESA").asInt(), f("P_NUMERO").asInt()});
            // The values follow the field list above position by position. C_NOME receives the
            // trade name when grouping by representative and the full name otherwise. QTDE and
            // VALOR receive the result of the column rules and are what the totals add up, while
            // I_QUANTIDADE and I_TOTAL keep the figures of the order.
            linhas.adicionar(
                {f("P_EMPRESA").value(), f("P_NUMERO").value(), f("P_EMISSAO").value(), f("P_CLIENTE").value(),
                 a == Agrupamento::Representante ? t("C_FANTASIA") : t("C_NOME"), endereco, t("C_CIDADE"),
                 f("I_SEQ").value(), f("I_PRODUTO").value(), t("PR_DESCRICAO"), t("PR_UNIDADE"), quantidade,
                 faturada.isNull() ? 0.0 : faturada.toDouble(), valor, f("I_TOTAL").asDouble(), colunas.quantidade,
                 colunas.valor, FreteItem(quantidade, f("I_VALOR_FRETE").asDouble()), f("P_REPRESENTANTE").value(),
                 t("RV_NOME"), t("P_NUMERO_PEDIDO"), f("P_NUMERO_ORCAMENTO").value(), f("P_NUMERO_CARGA").value(),
                 t("OBSERVACAO_PRODUCAO").trimmed(),
                 EnderecoEntrega(t("ENDERECO_ENTREGA"), t("NUMERO_ENDERECO_ENTREGA"), t("BAIRRO_ENTREGA"),
                                 t("CEP_ENTREGA"), t("CIDADE_ENTREGA"), t("ESTADO_ENTREGA")),
                 t("NUMERO_ORDEM_PRODUCAO")});
            progresso.avancar();
        }
    }
    // Stored in the form because the summary band prints it later. The rows added for
    // representatives themselves do not count.
    pedidosListados_ = static_cast<int>(pedidos.size());
    if (linhas.linhas().empty())
        return false;
    // The other two groupings keep the order of the query. This one is sorted here because its
    // rows come from two queries, the representatives and the order items, and have to be merged.
    if (a == Agrupamento::Representante)
        // The representative's own row before its orders, the orders by number.
        linhas.ordenar({QStringLiteral("P_REPRESENTANTE"), QStringLiteral("RV_NOME"), QStringLiteral("P_NUMERO"),
                        QStringLiteral("P_EMPRESA"), QStringLiteral("I_SEQ")});
    linhas.carregar();
    tbtemp->first();
    return true;
}

// Picks one of the layouts registered in the constructor by its name. ImpressaoDos equal to 2 asks
// for the text version; any other value gives the graphic one.
LayoutRelatorio* Tfrmrel_mapa_pedido_venda_detalhado_representante::escolherLayout()
{
    const bool texto = ImpressaoDos == 2;
    switch (agrupamento()) {
    case Agrupamento::Cliente:
        return layoutRelatorio(texto ? QStringLiteral("qr_cliente_dos") : QStringLiteral("qr_cliente_windows"));
    case Agrupamento::Carga:
        return layoutRelatorio(QStringLiteral("qr_carga")); // a picking list: always graphic
    case Agrupamento::Representante:
        break;
    }
    return layoutRelatorio(texto ? QStringLiteral("qr_referencia_dos") : QStringLiteral("qr_referencia_windows"));
}

// One builder for all the layouts, so a change here can touch the five of them. Horizontal
// positions are written in pixels for both kinds and converted by r(); vertical ones are given by
// each caller in the unit of its layout, rows on text and px() on graphic. The outer group is
// added before the order group, which makes the order the inner one.
void Tfrmrel_mapa_pedido_venda_detalhado_representante::montarLayout(LayoutRelatorio& lr, Agrupamento a)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    const bool t = lr.texto;
    if (!t)
        l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    // The height of one printed line: one row on the text layout, 13 pixels on the graphic one.
    const double h = t ? 1 : px(13);
    // On the text layout x and width are divided by 5.3 and rounded, with a width of at least one
    // cell: the quantity column at 470, 60 wide, becomes cell 89, 11 wide. The y is passed on
    // unchanged, so callers must already give it in the right unit.
    const auto r = [&](double x, double w, double y = 0) {
        // Pixels on the graphic layout, about 5.3 to a character cell on the text one.
        return t ? QRectF(std::round(x / 5.3), y, std::max(1.0, std::round(w / 5.3)), 1) : QRectF(px(x), y, px(w), h);
    };
    const QString m2 = QStringLiteral(",0.00"), m3 = QStringLiteral(",0.000");
    struct Coluna {
        const char* titulo;
        const char* campo;
        double x, w;
        Qt::Alignment a;
        QString mascara;
    };
    QList<Coluna> colunas;
    if (a == Agrupamento::Representante)
        colunas = {{"Orçamento", "P_NUMERO_ORCAMENTO", 0, 45, Qt::AlignRight, {}},
                   {"O.Compra", "P_NUMERO_PEDIDO", 50, 55, Qt::AlignRight, {}},
                   {"Nome do Cliente", "C_NOME", 110, 120, Qt::AlignLeft, {}},
                   {"Descrição do Produto", "PR_DESCRICAO", 235, 230, Qt::AlignLeft, {}}};
    else if (a == Agrupamento::Cliente)
        colunas = {{"Ordem Compra", "P_NUMERO_PEDIDO", 0, 60, Qt::AlignRight, {}},
                   {"Descrição do Produto", "PR_DESCRICAO", 70, 395, Qt::AlignLeft, {}}};
    else
        colunas = {{"Descrição do Produto", "PR_DESCRICAO", 0, 560, Qt::AlignLeft, {}}};
    colunas << Coluna{"Qtde", "QTDE", 470, 60, Qt::AlignRight, m3};
    // The load grouping shows quantities only. In the others the "Valor" column prints I_VALOR as
    // it stands on the item, whereas "Total" prints VALOR, the amount worked out by
    // carregarDados() from the column rules.
    if (a != Agrupamento::Carga)
        colunas << Coluna{"Valor", "I_VALOR", 535, 60, Qt::AlignRight, m2} << Coluna{"Frete", "FRETE", 600, 55, Qt::AlignRight, m2}
                << Coluna{"Total", "VALOR", 660, 60, Qt::AlignRight, m2};
    l.columnHeader.height = t ? 1 : h + px(2);
    // Title and field are placed with the same rectangle and alignment, so a column moves as a
    // whole when its entry in the list changes.
    for (const Coluna& c : colunas) {
        l.columnHeader.addLabel(r(c.x, c.w), QString::fromUtf8(c.titulo), c.a).setBold();
        l.detail.addField(r(c.x, c.w), QString::fromLatin1(c.campo), c.mascara, c.a);
    }
    l.detail.height = h;
    l.detail.printWhen = TemPedido;
    // Names the fields that get totals. I_VALOR is printed but not added up.
    QStringList somados{QStringLiteral("QTDE")};
    if (a != Agrupamento::Carga)
        somados << QStringLiteral("FRETE") << QStringLiteral("VALOR");
    // Writes one line of totals, shared by the group footer, the order footer and the summary. The
    // label is right-aligned and ends at 465, just before the quantity at 470, and each sum takes
    // the position and mask of its own column, so it stands right below the figures it adds.
    const auto somas = [&](report::Band& b, const QString& rotulo, double y) {
        b.addLabel(r(110, 355, y), rotulo, Qt::AlignRight).setBold();
        for (const Coluna& c : colunas)
            if (somados.contains(QString::fromLatin1(c.campo)))
                b.addTotal(r(c.x, c.w, y), report::TotalKind::Sum, QString::fromLatin1(c.campo), c.mascara).setBold();
    };

    // The outer group: representative, customer or load.
    QStringList chave;
    // The heading is a function, not a text: it runs for each group while printing, as no row
    // exists yet when the layout is built.
    report::ValueFunction titulo;
    QString rotuloGrupo;
    if (a == Agrupamento::Representante) {
        chave = {QStringLiteral("P_REPRESENTANTE")};
        titulo = [](const report::Context& c) -> QVariant {
            return c.text(QStringLiteral("P_REPRESENTANTE")) + QStringLiteral(" - ") + c.text(QStringLiteral("RV_NOME"));
        };
        rotuloGrupo = QStringLiteral("T.O.T.A.L    R.E.P.R.E.S.E.N.T.A.N.T.E..:");
    } else if (a == Agrupamento::Cliente) {
        chave = {QStringLiteral("P_CLIENTE")};
        titulo = [](const report::Context& c) -> QVariant {
            return c.text(QStringLiteral("P_CLIENTE")) + QStringLiteral(" - ") + c.text(QStringLiteral("C_NOME"));
        };
        rotuloGrupo = t ? QStringLiteral("T.O.T.A.L    C.L.I.E.N.T.E..:") : QStringLiteral("T.O.T.A.L    C.LI.E.N.T.E..:");
    } else {
        chave = {QStringLiteral("P_NUMERO_CARGA")};
        titulo = [](const report::Context& c) -> QVariant {
            return QStringLiteral("Carga.: ") + c.text(QStringLiteral("P_NUMERO_CARGA"));
        };
        rotuloGrupo = QStringLiteral("T.O.T.A.L    C.A.R.G.A..:");
    }
    // A representative or customer is a company's own (or one the companies share).
    auto& g = a == Agrupamento::Carga
                  ? l.addGroup(QStringLiteral("grupo"), chave)
                  : agruparPorParte(lr, QStringLiteral("grupo"),
                                    {a == Agrupamento::Representante ? partes::representanteVenda() : partes::cliente(),
                                     QStringLiteral("P_EMPRESA"), chave,
                                     {a == Agrupamento::Representante ? QStringLiteral("RV_NOME")
                                                                      : QStringLiteral("C_NOME")}});
    // On the text layout the header takes two rows, the rule on the first and the heading on the
    // second; the graphic one adds a few pixels to the line height for the rule.
    g.header.height = t ? 2 : h + px(4);
    MontarRegraRelatorio(l, g.header, 0, t);
    g.header.addComputed(r(0, 600, t ? 1 : px(3)), titulo).setBold().setPointSize(t ? 0 : 8);
    g.footer.height = t ? 1 : h + px(3);
    somas(g.footer, rotuloGrupo, t ? 0 : px(1));

    // The order: its header and its totals (not on the text layout of the representatives).
    if (!(t && a == Agrupamento::Representante)) {
        // The key holds the company too, because two companies can have an order of the same
        // number, which the sort places side by side.
        auto& p = l.addGroup(QStringLiteral("pedido"), QStringList{QStringLiteral("P_EMPRESA"), QStringLiteral("P_NUMERO")});
        p.header.printWhen = TemPedido;
        const bool duasLinhas = !t || a == Agrupamento::Carga;
        // On the text layout the first row is the rule, followed by one row of order data, or two
        // when the address has a line of its own. The graphic header has room for two lines in
        // both groupings.
        p.header.height = t ? (duasLinhas ? 3 : 2) : 2 * h + px(4);
        MontarRegraRelatorio(l, p.header, 0, t);
        const double y = t ? 1 : px(3);
        if (a == Agrupamento::Carga) {
            p.header.addComputed(r(0, 720, y), [](const report::Context& c) -> QVariant {
                return c.text(QStringLiteral("C_NOME")) + QStringLiteral("   Pedido.: ") + c.text(QStringLiteral("P_NUMERO")) +
                       QStringLiteral("   ") + c.value(QStringLiteral("P_EMISSAO")).toDate().toString(QStringLiteral("dd/MM/yyyy")) +
                       QStringLiteral("   O.C.: ") + c.text(QStringLiteral("P_NUMERO_PEDIDO")) +
                       QStringLiteral("   N° Ordem Produção: ") + c.text(QStringLiteral("NUMERO_ORDEM_PRODUCAO"));
            }).setBold();
            p.header.addField(r(0, 720, y + h), QStringLiteral("C_ENDERECO"));
        } else {
            const bool comOrdem = !t;
            // The flag is captured by value because this function runs while printing, long after
            // montarLayout() has returned.
            p.header.addComputed(r(0, 720, y), [comOrdem](const report::Context& c) -> QVariant {
                QString s = QStringLiteral("Pedido.: ") + c.text(QStringLiteral("P_NUMERO")) + QStringLiteral(" - ") +
                            c.value(QStringLiteral("P_EMISSAO")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
                if (comOrdem)
                    s += QStringLiteral(" - Ordem de Produção: ") + c.text(QStringLiteral("NUMERO_ORDEM_PRODUCAO"));
                if (!c.text(QStringLiteral("ENDERECO_ENTREGA")).isEmpty())
                    s += QStringLiteral(" - ") + (comOrdem ? QString() : c.text(QStringLiteral("ENDERECO_ENTREGA")));
                return s;
            }).setBold();
            // The text header has no second line, so there the delivery address joins the line
            // above; here it gets its own.
            if (!t)
                p.header.addField(r(0, 720, y + h), QStringLiteral("ENDERECO_ENTREGA"));
        }
        p.footer.height = t ? 2 : 2 * h + px(2);
        if (a == Agrupamento::Carga)
            p.footer.addField(r(0, 460), QStringLiteral("ENDERECO_ENTREGA")).setPointSize(7);
        // Hides both the label and the memo when there is no assembly instruction. carregarDados()
        // trims the text, so one made only of spaces counts as none.
        const auto instrucao = [](const report::Context& c) { return !c.text(QStringLiteral("OBSERVACAO_PRODUCAO")).isEmpty(); };
        // On the load layout the first footer line belongs to the delivery address, so the
        // instruction goes down to the second; elsewhere it takes the first.
        const double yi = a == Agrupamento::Carga ? h : 0;
        p.footer.addLabel(r(0, 70, yi), QStringLiteral("Inst. Montagem:")).setBold().setPrintWhen(instrucao);
        p.footer.addMemo(r(75, 600, yi), QStringLiteral("OBSERVACAO_PRODUCAO")).setPrintWhen(instrucao);
        somas(p.footer, QStringLiteral("T.O.T.A.L    P.E.D.I.D.O..:"), a == Agrupamento::Carga ? 0 : h);
    }

    // Holds the rule, the order count and the grand totals one below the other: rows 0, 1 and 2 on
    // the text layout.
    l.summary.height = t ? 3 : 2 * h + px(4);
    MontarRegraRelatorio(l, l.summary, 0, t);
    if (!(t && a == Agrupamento::Representante))
        l.summary.addComputed(r(0, 200, t ? 1 : px(3)), [this](const report::Context&) -> QVariant {
            // Read through the form at print time, so each run shows its own count even though the
            // layout was built once in the constructor.
            return QStringLiteral("Quantidade Pedidos: ") + QString::number(pedidosListados_);
        });
    somas(l.summary, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"), t ? 2 : h + px(3));
    MontarRodapePadrao(l);
}
