/*
 * Prints the stock card of one material of one company. Once the filters pass, one statement gives
 * today's balance and average cost, then carregarDados reads the movements dated from the first
 * day on, one statement per source in fontes, and hands them together to MontarFichaEstoque. The
 * resulting ficha_ is written line by line to tbtemp for the layout to print, and is also kept,
 * because the totals band takes the final cost straight from it. The layout is built once, in the
 * constructor and before any run, so what changes between runs has to be read while printing.
 */
#include "reports/stock_production/urel_mapa_balancete_estoque_materia_prima_detalhado.h"

#include "frames/colunas_relatorio.h"
#include "frames/relatorio_filtros.h"
#include "materials/cadastro_materia_prima_relatorio.h"
#include "platform/os/numbers.h"
#include "services/globais.h"
#include "services/mensagens.h"

#include <QCheckBox>
#include <QLineEdit>

namespace balancete_detalhado {

// One movement source of the card: items I with their header E, the date
// column and whether it is an entry (the adjustments say it by their kind);
// constants of the program, in the order the lines of one day are added.
struct Fonte {
    // Text placed after FROM. It has to name the items I, since the statement filters on I.EMPRESA
    // and I.MATERIA_PRIMA and reads I.QUANTIDADE.
    const char* tabelas;
    const char* colunaData;
    const char* entrada;  // SQL giving 1 for an entry, 0 for an exit
    const char* numero;   // the document number of an entry, or 0
};

// FonteCompras and FonteAcertos are positions in this list, so adding or moving a source means
// keeping them in step. A wrong position would ask for PRO_CUSTO_MEDIO in a table other than the
// purchase items.
const Fonte fontes[] = {
    {"IT_ENTRADA_ESTOQUE_MATERIAL I JOIN ENTRADA_ESTOQUE_MATERIAL E ON E.EMPRESA = I.EMPRESA AND E.NUMERO = I.NUMERO",
     "E.EMISSAO", "1", "E.NUMERO"},
    {"IT_ENTRADA I JOIN ENTRADA E ON E.EMPRESA = I.EMPRESA AND E.NUMERO = I.NUMERO", "E.RECEBIMENTO", "1", "E.NUMERO"},
    {"ACERTO_ESTOQUE_MATERIA_PRIMA I", "I.DATA", "CASE WHEN I.TIPO = 'Entrada' THEN 1 ELSE 0 END", "0"},
    {"IT_REQUISICAO_MATERIAL I JOIN REQUISICAO_MATERIAL E ON E.EMPRESA = I.EMPRESA AND E.NUMERO = I.NUMERO",
     "E.EMISSAO", "0", "0"},
};
// The purchase items, read once, give both their lines and the costs.
constexpr int FonteCompras = 1;
// Adjustments are the one source whose rows may be entries or exits, so their exits are picked out
// by this position together with the entry flag.
constexpr int FonteAcertos = 2;


} // namespace balancete_detalhado

Tfrmrel_mapa_balancete_estoque_materia_prima_detalhado::Tfrmrel_mapa_balancete_estoque_materia_prima_detalhado(
    QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_balancete_estoque_materia_prima_detalhado"),
                     QStringLiteral("Mapa do Balancete do Estoque da Matéria-Prima (Detalhado)..."), pai)
{
    adicionarSecao(QStringLiteral("gbfiltro"), QStringLiteral(" Opções de Filtro "));
    cbempresa = adicionarCaixa(QStringLiteral("cbempresa"), QStringLiteral("Empresa"), true);
    empresa = adicionarEmpresa(QString());
    cbdata = adicionarCaixa(QStringLiteral("cbdata"), QStringLiteral("Data"), true);
    periodo = adicionarPeriodoDosMapas(QStringLiteral("Informado"));
    cbmaterial = adicionarCaixa(QStringLiteral("cbmaterial"), QStringLiteral("Material"), true);
    edtmateria_prima = adicionarCodigo(QStringLiteral("materia_prima"), QStringLiteral("descricao_materia_prima"),
                                       CadastroMateriaPrimaRelatorio(false), QStringLiteral("Material"),
                                       QStringLiteral("Descrição do Material"));
    // The three options always apply: a click ticks the box again.
    for (QCheckBox* c : {cbempresa, cbdata, cbmaterial})
        connect(c, &QCheckBox::toggled, c, [c](bool marcada) {
            // Ticking the box emits toggled again, this time with true, so the handler does
            // nothing more and there is no loop.
            if (!marcada)
                c->setChecked(true);
        });
    connect(edtmateria_prima, &CampoCodigoRelatorio::alterado, this,
            [this] { executarAcao([this] { conferirMaterial(); }); });
    adicionarPadrao([this] { periodo.mesAtual(); });
    definirFocoInicial(periodo.inicial->edit);
    usarBotaoFiltrar(true);
    imprimirDeTbtemp(true);
    montarLayout(adicionarLayout(QStringLiteral("qr")));
    definirLayoutsDeFiltro(true);
    concluirMontagem();
}

// Runs when the material field changes. An empty field or a code with no record is left as it is,
// and validarFiltros deals with it when the report is asked for. Type 2 is accepted; any other
// type clears the field, and type 1 also gets a message saying why.
void Tfrmrel_mapa_balancete_estoque_materia_prima_detalhado::conferirMaterial()
{
    if (edtmateria_prima->edit->text().trimmed().isEmpty())
        return;
    trgeral->ensureActive();
    db::Query q(*trgeral, QStringLiteral("SELECT DESCRICAO, TIPO_MATERIA_PRIMA FROM PRODUTO "
                                         "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), edtmateria_prima->valor());
    q.open();
    if (q.isEmpty() || q.field(1).asString() == QLatin1String("2"))
        return;
    const QString descricao = q.field(0).asString();
    edtmateria_prima->limpar();
    if (q.field(1).asString() == QLatin1String("1"))
        MensagemAtencao(QStringLiteral("O Item  ") + descricao
                        + QStringLiteral("\nestá configurado somente como Produto. Para utilizá-lo, configure-o para "
                                         "Matéria-Prima."));
}

// The company is checked first because the material is looked up with its code. The two dates are
// read only for the check, their values being unused here. A material that exists only in another
// company finds no row, so the focus goes back to its field along with the message.
void Tfrmrel_mapa_balancete_estoque_materia_prima_detalhado::validarFiltros()
{
    ExigirCodigo(empresa, QStringLiteral("Empresa não Informado. Preencha o Campo para Continuar..."));
    periodo.inicial->dataValida();
    periodo.final->dataValida();
    // The material is read in the company the card is asked for.
    trgeral->ensureActive();
    db::Query q(*trgeral, QStringLiteral("SELECT 1 FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa->valor());
    q.setInt(QStringLiteral("CADASTRO"), edtmateria_prima->valor());
    q.open();
    if (q.isEmpty()) {
        edtmateria_prima->edit->setFocus();
        MensagemAtencao(QStringLiteral("Material não Informado. Preencha o Campo para Continuar..."), true);
    }
}

QString Tfrmrel_mapa_balancete_estoque_materia_prima_detalhado::montarTitulo()
{
    // The three texts are columns of the same three rows, each row ended by \r: caption, code and
    // description. The date has no code, so the second text holds a blank there; without it the
    // material code would move up to the date row. Company 1 and material 25 give "1\r \r25\r".
    FiltroRelatorio1 = QStringLiteral("Empresa ==>\rData ==>\rMaterial ==>\r");
    FiltroRelatorio2 = empresa->edit->text() + QStringLiteral("\r \r") + edtmateria_prima->edit->text()
                       + QStringLiteral("\r");
    FiltroRelatorio3 = QStringLiteral(" - ") + empresa->nome->text() + QStringLiteral("\r ")
                       + periodo.inicial->texto() + QStringLiteral(" à ") + periodo.final->texto()
                       + QStringLiteral("\r - ") + edtmateria_prima->nome->text() + QStringLiteral("\r");
    return QStringLiteral("Mapa do Balancete do Estoque da Matéria-Prima (Detalhado)");
}

void Tfrmrel_mapa_balancete_estoque_materia_prima_detalhado::montarConsulta(SqlRelatorio& sql)
{
    // carregarDados reads these two by position: field 0 is today's balance and field 1 the
    // average cost.
    sql << QStringLiteral("SELECT SALDO, COMPRA_CUSTO_MEDIO FROM PRODUTO")
        << QStringLiteral("WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO");
    sql.parametro(QStringLiteral("EMPRESA"), empresa->valor());
    sql.parametro(QStringLiteral("CADASTRO"), edtmateria_prima->valor());
}

bool Tfrmrel_mapa_balancete_estoque_materia_prima_detalhado::carregarDados()
{
    EscopoProgresso progresso(QStringLiteral("Filtrando os Dados. Aguarde..."));
    // Starts again at zero so that runs do not add up; a run through the four sources leaves 4.
    consultasMovimento_ = 0;
    // With no row for the material, balance and cost start from zero instead of being read from an
    // empty result.
    const double saldo = query1->isEmpty() ? 0.0 : query1->field(0).asDouble();
    const double custoMedio = query1->isEmpty() ? 0.0 : query1->field(1).asDouble();
    const QDate inicio = periodo.inicial->dataValida();
    const QDate fim = periodo.final->dataValida();
    // Every movement from the first day on: those after the period take part
    // in the opening balance, as today's balance holds them.
    std::vector<MovimentoFichaEstoque> movimentos;
    std::vector<CompraFichaEstoque> compras;
    // Held back during the loop because the adjustments, at position 2, are read before the
    // requisitions, at position 3.
    std::vector<MovimentoFichaEstoque> saidasAcerto;
    for (std::size_t n = 0; n < std::size(balancete_detalhado::fontes); ++n) {
        const balancete_detalhado::Fonte& f = balancete_detalhado::fontes[n];
        const bool deCompra = n == balancete_detalhado::FonteCompras;
        SqlRelatorio sql;
        // Fields 0 to 3 are date, entry flag, document number and quantity, a null quantity
        // counting as 0. Field 4 exists only for purchases, so it may be read only under deCompra.
        // The order is by date and then by number, but within this source alone.
        sql << QStringLiteral("SELECT %1, %2, %3, COALESCE(I.QUANTIDADE, 0)%4")
                   .arg(QString::fromLatin1(f.colunaData), QString::fromLatin1(f.entrada), QString::fromLatin1(f.numero),
                        deCompra ? QStringLiteral(", I.PRO_CUSTO_MEDIO") : QString())
            << QStringLiteral("FROM ") + QString::fromLatin1(f.tabelas)
            << QStringLiteral("WHERE I.EMPRESA = :EMPRESA AND I.MATERIA_PRIMA = :MATERIA_PRIMA AND %1 >= :INICIO")
                   .arg(QString::fromLatin1(f.colunaData))
            << QStringLiteral("ORDER BY 1, 3");
        sql.parametro(QStringLiteral("EMPRESA"), empresa->valor());
        sql.parametro(QStringLiteral("MATERIA_PRIMA"), edtmateria_prima->valor());
        // Midnight of the first day, so a movement recorded at any hour of that day is included.
        sql.parametro(QStringLiteral("INICIO"), QDateTime(inicio, QTime(0, 0)));
        db::Query q(*trgeral);
        sql.aplicar(q);
        q.open();
        ++consultasMovimento_;
        for (q.first(); !q.eof(); q.next()) {
            MovimentoFichaEstoque m;
            // The hour is dropped, so movements of the same day differ only by the order in which
            // they are added.
            m.data = q.field(0).asDateTime().date();
            m.entrada = q.field(1).asInt() == 1;
            m.numero = q.field(2).asInt();
            m.quantidade = q.field(3).asDouble();
            // A purchase goes into both lists: here with its cost, under the same date and number
            // as the movement added below with its quantity.
            if (deCompra)
                compras.push_back({m.data, m.numero, q.field(4).asDouble()});
            // Adjustment exits come after the requisitions of their day.
            const bool saidaAcerto = !m.entrada && n == balancete_detalhado::FonteAcertos;
            (saidaAcerto ? saidasAcerto : movimentos).push_back(m);
        }
    }
    // The list is now grouped by source, not sorted by date across them. For a day with an
    // adjustment exit of 5 and a requisition of 8, the 8 comes first in it.
    movimentos.insert(movimentos.end(), saidasAcerto.begin(), saidasAcerto.end());
    ficha_ = MontarFichaEstoque(saldo, custoMedio, inicio, fim, movimentos, compras);

    using db::FieldType;
    // The columns are defined anew in each run, with the table closed, so a second run does not
    // add them twice.
    tbtemp->close();
    tbtemp->clearFields();
    const struct {
        const char* nome;
        FieldType tipo;
    } campos[] = {{"DATA", FieldType::Date},           {"TIPO", FieldType::VarChar},
                  {"QUANTIDADE_ENTRADA", FieldType::Double}, {"QUANTIDADE_SAIDA", FieldType::Double},
                  {"ESTOQUE_FINAL", FieldType::Double},  {"CUSTO_MEDIO", FieldType::Double},
                  {"NUMERO", FieldType::Integer}};
    for (const auto& c : campos)
        tbtemp->addField(QString::fromLatin1(c.nome), c.tipo, c.tipo == FieldType::VarChar ? 10 : 0);
    tbtemp->open();
    LinhasTabelaTrabalho linhas(*tbtemp);
    // Values go in by position and must follow the order of campos.
    for (const LinhaFichaEstoque& l : ficha_.linhas)
        linhas.adicionar({l.data, l.tipo, l.entrada, l.saida, l.estoqueFinal, l.custoMedio, l.numero});
    linhas.carregar();
    // The result is true however few lines the card has.
    return true;
}

void Tfrmrel_mapa_balancete_estoque_materia_prima_detalhado::montarLayout(LayoutRelatorio& lr)
{
    using report::px;
    lr.imprimeAposConfigurar = false;
    report::Layout& l = lr.relatorio.layout();
    l.font = report::defaultFont(8);
    MontarCabecalhoPadrao(l);
    const double linha = px(14);
    MontarFaixaFiltrosRelatorio(l, linha, 3);
    // A quantity or cost shown only when above 0.
    const auto positivo = [](const QString& campo) {
        // The field name is captured by value because the test runs at printing time, after this
        // method has returned.
        return [campo](const report::Context& ctx) { return ctx.value(campo).toDouble() > 0; };
    };
    // The entry and exit columns, at 210 and 320 and 100 wide, have their positions repeated in
    // the totals below; move both together.
    MontarColunasRelatorio(l,
                           {{"Data", "DATA", 120, 80, false, nullptr, Qt::AlignHCenter},
                            {"Entrada", "QUANTIDADE_ENTRADA", 210, 100, true, ",0.000"},
                            {"Saída", "QUANTIDADE_SAIDA", 320, 100, true, ",0.000"},
                            {"Custo Médio", "CUSTO_MEDIO", 430, 100, true, ",0.000"},
                            {"Saldo", "ESTOQUE_FINAL", 540, 110, true, ",0.000"}},
                           linha);
    // An entry line thus leaves its exit column blank instead of showing 0.000. The balance is not
    // in this list, so it prints at zero and below as well.
    for (report::Element& e : l.detail.elements)
        if (e.field == QLatin1String("QUANTIDADE_ENTRADA") || e.field == QLatin1String("QUANTIDADE_SAIDA")
            || e.field == QLatin1String("CUSTO_MEDIO"))
            e.setPrintWhen(positivo(e.field));
    // The opening line is the one with an empty TIPO. Its label ends at 115, just before the date
    // column at 120.
    l.detail.addLabel({0, 0, px(115), linha}, QStringLiteral("Estoque Inicial ==>"))
        .setPrintWhen([](const report::Context& c) { return c.text(QStringLiteral("TIPO")).isEmpty(); });
    l.summary.height = linha + px(4);
    l.summary.addLine(px(1));
    l.summary.addLabel({0, px(3), px(200), linha}, QStringLiteral("TOTAL  GERAL ==>")).setBold();
    for (const auto& [campo, x] : {std::pair{"QUANTIDADE_ENTRADA", 210}, std::pair{"QUANTIDADE_SAIDA", 320}})
        l.summary.addTotal({px(x), px(3), px(100), linha}, report::TotalKind::Sum, QString::fromLatin1(campo),
                           QStringLiteral(",0.000"), Qt::AlignRight)
            .setBold();
    // The average cost reached by the last entry; blank when the period has none.
    l.summary.addComputed({px(430), px(3), px(100), linha},
                          [this](const report::Context&) {
                              // custoFinal may hold no value, so it is tested before being read;
                              // the three decimals match the cost column above.
                              return ficha_.custoFinal ? os::formatNumber(*ficha_.custoFinal, 3)
                                                       : QString();
                          },
                          QString(), Qt::AlignRight)
        .setBold();
    MontarRodapePadrao(l, false);
}
