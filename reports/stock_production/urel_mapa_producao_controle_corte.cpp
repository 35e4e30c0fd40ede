/*
 * Gathers sales balances, stock, production orders and service orders issued in a period and lays
 * them out size by size for the grid and a landscape page. The constructor prepares both, then
 * gerarTabela runs the statements of consultas() into one DadosCorte, passes it to
 * MontarControleCorte and stores the resulting rows in tbtemp. Size columns are tied together by
 * name alone: campo() builds the same numbered names for the SQL aliases, the tbtemp fields, the
 * grid and the printed page, so a prefix changed in one place has to change in the others.
 */
#include "reports/stock_production/urel_mapa_producao_controle_corte.h"

#include "frames/relatorio_filtros.h"
#include "reports/stock_production/controle_corte.h"
#include "services/globais.h"

#include <QDateTime>
#include <QLineEdit>
#include <QStringList>
#include <QTableView>

namespace {

// Turns a zero-based size index into the two-digit, one-based suffix of the table columns: n = 0
// with "TAMANHO_" gives TAMANHO_01 and n = 9 gives TAMANHO_10.
QString campo(const char* prefixo, int n)
{
    return QString::fromLatin1(prefixo) + QStringLiteral("%1").arg(n + 1, 2, 10, QLatin1Char('0'));
}

// Per size: SUM(<a>_nn - <b>_nn) or SUM(<a>_nn), named <nome>_nn.
QString somas(const char* a, const char* b, const char* nome)
{
    QStringList s;
    for (int n = 0; n < TamanhosCorte; ++n) {
        const QString x = campo(a, n);
        // The COALESCE sits inside the SUM, on each operand, because a null operand would make the
        // whole difference null and SUM would then skip that item. An item of 10 with a null
        // second quantity therefore still counts as 10. A null b selects the plain sum.
        s << (b ? QStringLiteral("SUM(COALESCE(%1, 0) - COALESCE(%2, 0)) %3").arg(x, campo(b, n), campo(nome, n))
                : QStringLiteral("SUM(COALESCE(%1, 0)) %2").arg(x, campo(nome, n)));
    }
    return s.join(QStringLiteral(", "));
}

// Reads back one value per size from the aliases somas() wrote, so the prefix here has to equal
// the third argument given to somas() in that statement.
ValoresCorte valores(const db::Query& q, const char* prefixo)
{
    ValoresCorte v{};
    for (int n = 0; n < TamanhosCorte; ++n) {
        const db::Field f = q.field(campo(prefixo, n));
        v[static_cast<size_t>(n)] = f.asDouble();
    }
    return v;
}

// Needs REFERENCIA, COR and GRADE in the result. The stock statement selects no GRADE, which is
// why gerarTabela builds that key by hand.
ChaveCorte chave(const db::Query& q)
{
    return {q.field(QStringLiteral("REFERENCIA")).asString(), q.field("COR").asInt(), q.field("GRADE").asInt()};
}

} // namespace

Tfrmrel_mapa_producao_controle_corte::Tfrmrel_mapa_producao_controle_corte(QWidget* pai)
    : TRelatorioGerarBase(QStringLiteral("frmrel_mapa_producao_controle_corte"),
                          QStringLiteral("Mapa do Controle da Produção do Corte..."), pai)
{
    periodo = adicionarPeriodoDosMapas(QStringLiteral("Informado"));
    montarLayout(adicionarLayout(QStringLiteral("qr_windows")));
    definirTextoNoDestino(false);
    // The size columns get a blank caption because the labels come from the grade of the product
    // and differ between rows; they appear as label rows inside the table instead.
    QList<ui::ColumnSpec> colunas{{QStringLiteral("DESCRICAO"), QStringLiteral("Referência"), 170}};
    for (int n = 0; n < TamanhosCorte; ++n)
        colunas.append({campo("TAMANHO_", n), QStringLiteral(" "), 50, n < 10 ? Qt::AlignRight : Qt::AlignLeft});
    colunas.append({QStringLiteral("TOTAL"), QStringLiteral("Total"), 55, Qt::AlignRight, QStringLiteral("0")});
    definirColunasGrade(colunas);
    definirCampoAoSubir(periodo.final->edit);
    concluirGerar();
    dbgrid->setMinimumWidth(1010);
    adjustSize();
}

QString Tfrmrel_mapa_producao_controle_corte::montarTitulo()
{
    return QStringLiteral("Mapa do Controle de Produção do Corte de ") + periodo.inicial->texto() +
           QStringLiteral(" à ") + periodo.final->texto();
}

// The order of the list is a contract: gerarTabela picks the statements by index, 0 for sales, 1
// for stock, 2 for production orders and 3 for service orders.
QStringList Tfrmrel_mapa_producao_controle_corte::consultas()
{
    // The label columns feed %1 of the sales statement, which occurs both in the SELECT list and
    // in the GROUP BY, so the two lists cannot drift apart.
    QStringList rotulos;
    for (int n = 0; n < TamanhosCorte; ++n)
        rotulos << QStringLiteral("GP.") + campo("TAMANHO_", n);
    return {
        QStringLiteral("SELECT I.REFERENCIA, I.COR, C.DESCRICAO DESCRICAO_COR, PR.GRADE_PRODUTO GRADE, %1, %2 "
                       "FROM PEDIDO_VENDA P "
                       "LEFT JOIN IT_PEDIDO_VENDA I ON I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO "
                       "LEFT JOIN PRODUTO PR ON PR.EMPRESA = P.EMPRESA AND PR.CADASTRO = I.PRODUTO "
                       "LEFT JOIN GRADE_PRODUTO GP ON GP.EMPRESA = P.EMPRESA AND GP.CADASTRO = PR.GRADE_PRODUTO "
                       "LEFT JOIN CORES C ON C.EMPRESA = P.EMPRESA AND C.CADASTRO = I.COR "
                       "WHERE P.EMPRESA = :EMPRESA AND P.EMISSAO >= :INICIO AND P.EMISSAO < :FIM "
                       "GROUP BY I.REFERENCIA, I.COR, C.DESCRICAO, PR.GRADE_PRODUTO, %1")
            .arg(rotulos.join(QStringLiteral(", ")),
                 somas("I.QUANTIDADE_TAMANHO_GRADE_", "I.QUANTIDADE_A_FATURAR_GRADE_", "SALDO_")),
        // The stock of the references sold, by colour and size label: the
        // references first, then their products and bar codes by index.
        QStringLiteral("SELECT PR.REFERENCIA, PC.COR, PC.TAMANHO, SUM(PC.SALDO) SALDO "
                       "FROM (SELECT DISTINCT I.REFERENCIA FROM PEDIDO_VENDA P "
                       "JOIN IT_PEDIDO_VENDA I ON I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO "
                       "WHERE P.EMPRESA = :EMPRESA AND P.EMISSAO >= :INICIO AND P.EMISSAO < :FIM) V "
                       "JOIN PRODUTO PR ON PR.EMPRESA = :EMPRESA AND PR.REFERENCIA = V.REFERENCIA "
                       "JOIN PRODUTO_CODIGO_BARRA PC ON PC.EMPRESA = PR.EMPRESA AND PC.PRODUTO = PR.CADASTRO "
                       "GROUP BY PR.REFERENCIA, PC.COR, PC.TAMANHO"),
        QStringLiteral("SELECT I.REFERENCIA, I.COR, PR.GRADE_PRODUTO GRADE, %1, %2 "
                       "FROM ORDEM_PRODUCAO O "
                       "JOIN IT_ORDEM_PRODUCAO I ON I.EMPRESA = O.EMPRESA AND I.NUMERO = O.NUMERO "
                       "LEFT JOIN PRODUTO PR ON PR.EMPRESA = O.EMPRESA AND PR.CADASTRO = I.PRODUTO "
                       "WHERE O.EMPRESA = :EMPRESA AND O.EMISSAO >= :INICIO AND O.EMISSAO < :FIM "
                       "GROUP BY I.REFERENCIA, I.COR, PR.GRADE_PRODUTO")
            .arg(somas("I.QUANTIDADE_TAMANHO_GRADE_", nullptr, "QUANTIDADE_"),
                 somas("I.QUANTIDADE_TAMANHO_GRADE_", "I.QUANTIDADE_BAIXADA_GRADE_", "SALDO_")),
        QStringLiteral("SELECT O.PROCESSO_PRODUCAO, I.REFERENCIA, I.COR, PR.GRADE_PRODUTO GRADE, %1 "
                       "FROM ORDEM_SERVICO O "
                       "JOIN IT_ORDEM_SERVICO I ON I.EMPRESA = O.EMPRESA AND I.NUMERO = O.NUMERO "
                       "LEFT JOIN PRODUTO PR ON PR.EMPRESA = O.EMPRESA AND PR.CADASTRO = I.PRODUTO "
                       "WHERE O.EMPRESA = :EMPRESA AND O.EMISSAO >= :INICIO AND O.EMISSAO < :FIM "
                       "GROUP BY O.PROCESSO_PRODUCAO, I.REFERENCIA, I.COR, PR.GRADE_PRODUTO")
            .arg(somas("I.QUANTIDADE_TAMANHO_GRADE_", "I.QUANTIDADE_BAIXADA_GRADE_", "SALDO_"))};
}

// Reads everything into memory first and creates the tbtemp fields afterwards. The sales rows
// lead: they bring the size labels and the colour descriptions, and the remaining queries add
// figures under matching keys.
void Tfrmrel_mapa_producao_controle_corte::gerarTabela(EscopoProgresso& progresso)
{
    progresso.texto(QStringLiteral("Filtrando os Dados. Aguarde..."));
    const QDateTime inicio(periodo.inicial->dataValida(), QTime(0, 0));
    // The end is midnight after the last day and the statements compare with "<", so orders issued
    // at any hour of the last day count. A period ending on 31 March gives :FIM = 1 April 00:00.
    const QDateTime fim(periodo.final->dataValida().addDays(1), QTime(0, 0));
    // Binds the three parameters shared by the statements of consultas(). The process query
    // further down has just :EMPRESA and is bound separately.
    const auto abrir = [&](db::Query& q) {
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setDateTime(QStringLiteral("INICIO"), inicio);
        q.setDateTime(QStringLiteral("FIM"), fim);
        q.open();
    };
    DadosCorte dados;
    trgeral->ensureActive();
    const QStringList sql = consultas();
    {
        db::Query q(*trgeral, sql[0]);
        abrir(q);
        for (q.first(); !q.eof(); q.next()) {
            VendaCorte v;
            v.chave = chave(q);
            v.descricaoCor = q.field(QStringLiteral("DESCRICAO_COR")).asString();
            for (int n = 0; n < TamanhosCorte; ++n)
                v.rotulos[static_cast<size_t>(n)] = q.field(campo("TAMANHO_", n)).asString();
            v.saldo = valores(q, "SALDO_");
            dados.vendas.push_back(v);
        }
    }
    // Without sales in the period the other queries are skipped, and MontarControleCorte receives
    // empty stock, production, process and service data.
    if (!dados.vendas.empty()) {
        db::Query e(*trgeral, sql[1]);
        abrir(e);
        // Stock is keyed by the size label, not by a column number, because the bar code rows hold
        // the size as one TAMANHO value. It can meet the sales figures only through the labels
        // read into v.rotulos above.
        for (e.first(); !e.eof(); e.next())
            dados.estoque[{e.field(QStringLiteral("REFERENCIA")).asString(), e.field("COR").asInt(),
                           e.field(QStringLiteral("TAMANHO")).asString()}] +=
                e.field(QStringLiteral("SALDO")).asDouble();

        db::Query p(*trgeral, sql[2]);
        abrir(p);
        // Plain assignment is enough here, as the statement already groups by the three fields of
        // the key. The pair holds the ordered quantities first and the balance still open second.
        for (p.first(); !p.eof(); p.next())
            dados.producao[chave(p)] = {valores(p, "QUANTIDADE_"), valores(p, "SALDO_")};

        db::Query pr(*trgeral, QStringLiteral("SELECT CADASTRO, DESCRICAO FROM PROCESSO_PRODUCAO WHERE EMPRESA = :EMPRESA "
                                              "ORDER BY CADASTRO"));
        pr.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        pr.open();
        // Processes are kept in code order, as the query sorts them, and include those without
        // service orders in the period.
        for (pr.first(); !pr.eof(); pr.next())
            dados.processos.push_back({pr.field(0).asInt(), pr.field(1).asString()});

        db::Query s(*trgeral, sql[3]);
        abrir(s);
        // The process code comes before the product key, so the same reference, colour and grade
        // can hold a separate balance under each process.
        for (s.first(); !s.eof(); s.next())
            dados.servico[{s.field("PROCESSO_PRODUCAO").asInt(), chave(s)}] = valores(s, "SALDO_");
    }

    // The records below are appended by position, so the order of these addField calls must stay
    // the order in which the row values are pushed: key, sequence, description, the three fields
    // of each size, then the total.
    tbtemp->addField(QStringLiteral("REFERENCIA"), db::FieldType::VarChar, 20);
    tbtemp->addField(QStringLiteral("COR"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("GRADE"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("SEQ"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("DESCRICAO"), db::FieldType::VarChar, 40);
    for (int n = 0; n < TamanhosCorte; ++n) {
        tbtemp->addField(campo("TAMANHO_", n), db::FieldType::VarChar, 10);
        tbtemp->addField(campo("QUANTIDADE_", n), db::FieldType::Double);
        tbtemp->addField(campo("SALDO_", n), db::FieldType::Double);
    }
    tbtemp->addField(QStringLiteral("TOTAL"), db::FieldType::Double);
    tbtemp->open();
    // The rows come in the table's order already.
    for (const LinhaCorte& l : MontarControleCorte(dados)) {
        QVariantList v{l.chave.referencia, l.chave.cor, l.chave.grade, l.seq, l.descricao};
        for (int n = 0; n < TamanhosCorte; ++n) {
            const auto k = static_cast<size_t>(n);
            // Empty labels and zero figures are stored as null so that their cells stay blank
            // instead of showing rows of zeros.
            v << (l.tamanho[k].isEmpty() ? QVariant() : QVariant(l.tamanho[k]))
              << (l.quantidade[k] != 0 ? QVariant(l.quantidade[k]) : QVariant())
              << (l.saldo[k] != 0 ? QVariant(l.saldo[k]) : QVariant());
        }
        // Tests whether the row has a total at all, not whether it is zero: a total of 0 is stored
        // as 0, and a row without one stays null.
        v << (l.total ? QVariant(*l.total) : QVariant());
        tbtemp->appendRecord(v);
    }
}

// Rows are told apart at print time by their data: SEQ decides between bold and regular, and a
// blank DESCRICAO turns the row into a horizontal rule. A row that must print as text therefore
// needs a description.
void Tfrmrel_mapa_producao_controle_corte::montarLayout(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    l.page.orientation = QPageLayout::Landscape;
    MontarCabecalhoPadrao(l);
    l.font = report::defaultFont(8);
    const double linha = px(14);
    // Size n starts at 200 + 48n pixels, so the third size (n = 2) starts at 296, and the total
    // column follows the last size. A change in TamanhosCorte moves the total by itself but may
    // outgrow the page.
    const double xTamanhos = px(200), largura = px(48), xTotal = xTamanhos + TamanhosCorte * largura;
    l.columnHeader.height = linha + px(3);
    l.columnHeader.addLabel({0, 0, px(195), linha}, QStringLiteral("Referência / Cor")).setBold();
    l.columnHeader.addLabel({xTotal, 0, px(55), linha}, QStringLiteral("Total"), Qt::AlignRight).setBold();
    l.columnHeader.addLine(linha + px(1));
    l.detail.height = linha;
    const auto rotulo = [](const report::Context& c) { return c.value(QStringLiteral("SEQ")).toInt() == SeqRotuloCorte; };
    const auto outra = [](const report::Context& c) { return c.value(QStringLiteral("SEQ")).toInt() != SeqRotuloCorte; };
    // The label row bold, the others regular: each column twice, one of them printing.
    for (const bool negrito : {true, false}) {
        const report::Condition quando = negrito ? report::Condition(rotulo) : report::Condition(outra);
        l.detail.addField({0, 0, px(195), linha}, QStringLiteral("DESCRICAO")).setBold(negrito).setPrintWhen(quando);
        for (int n = 0; n < TamanhosCorte; ++n)
            l.detail.addField({xTamanhos + n * largura, 0, largura - px(3), linha}, campo("TAMANHO_", n), {},
                              Qt::AlignRight)
                .setBold(negrito)
                .setPrintWhen(quando);
        l.detail.addField({xTotal, 0, px(55), linha}, QStringLiteral("TOTAL"), QStringLiteral("0"), Qt::AlignRight)
            .setBold(negrito)
            .setPrintWhen(quando);
    }
    // Runs one step past the last size (<=) so that the final vertical rule closes the right side
    // of the last size column.
    for (int n = 0; n <= TamanhosCorte; ++n)
        l.detail.addFilledRect({xTamanhos + n * largura - px(2), 0, 0.5, linha});
    // The separator row: a rule across the line.
    l.detail.addLine(linha / 2).setPrintWhen(
        [](const report::Context& c) { return c.text(QStringLiteral("DESCRICAO")).trimmed().isEmpty(); });
    MontarRodapePadrao(l);
}
