/*
 * Forecasts cash flow from a reference date: what is due in and out, with a running balance that
 * starts from the bank and cash accounts. gerarTabela reads each ticked source through query1 into
 * day totals (synthetic) or single lines (analytic), takes the opening balance from saldoInicial
 * and lets CaminharSintetico or CaminharAnalitico work out the balances. The result goes to tbtemp
 * for the grid and to the fields below it. Printing reads tbcontas, those fields and the date and
 * presentation remembered from the last generation, so a generation has to come first.
 */
#include "reports/management/urel_mapa_previsao_fluxo_caixa.h"

#include "frames/relatorio_filtros.h"
#include "platform/os/numbers.h"
#include "platform/report/format.h"
#include "reports/management/tela_gerencial.h"
#include "reports/titles/layout_titulos.h"
#include "reports/titles/regras_relatorios_pagar.h"
#include "services/globais.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

// The kinds are the letters gerarTabela gives its lines: A receivables, B received cheques, C
// payables, D issued cheques, E sales orders, F purchase orders, G unspent budget; H is a day
// total. Purchase orders share the red of the payments, while sales orders and the budget are
// green. Any other kind, such as the blank line I, gets an invalid QColor, which names no colour.
QColor CorAnalitica(const QString& tipo)
{
    if (tipo == QStringLiteral("A") || tipo == QStringLiteral("B"))
        return QColor(0, 0, 255);
    if (tipo == QStringLiteral("C") || tipo == QStringLiteral("D") || tipo == QStringLiteral("F"))
        return QColor(255, 0, 0);
    if (tipo == QStringLiteral("E") || tipo == QStringLiteral("G"))
        return QColor(0, 128, 0);
    if (tipo == QStringLiteral("H"))
        return QColor(0, 0, 0);
    return QColor();
}

} // namespace

// The order of the steps counts. Filters come first, then tbcontas, which the layouts read when
// printing, then the layouts, and only after concluirGerar the result fields and their line.
// Signals connected early can therefore fire before the result fields exist, which
// limparResultados allows for.
Tfrmrel_mapa_previsao_fluxo_caixa::Tfrmrel_mapa_previsao_fluxo_caixa(QWidget* pai)
    : TRelatorioGerarBase(QStringLiteral("frmrel_mapa_previsao_fluxo_caixa"),
                          QStringLiteral("Previsão do Fluxo de Caixa..."), pai)
{
    adicionarSecao(QStringLiteral("gbopcao_filtro"), QStringLiteral(" Opções de Filtro:  "));
    cbfiltrar_empresa = adicionarCaixa(QStringLiteral("cbfiltrar_empresa"), QStringLiteral("Empresa"), true);
    edtempresa = adicionarCodigo(QStringLiteral("empresa"), QStringLiteral("nome_empresa"), cadastros::empresa(),
                                 QStringLiteral("Empresa"));
    filtroDaCaixa(cbfiltrar_empresa, ControlesCodigo(edtempresa), [this] { edtempresa->buscar(EmpresaAtual); });
    cbfiltrar_data_referencia = adicionarCaixa(QStringLiteral("cbfiltrar_data_referencia"),
                                               QStringLiteral("Data de Referência"), true);
    // Always ticked: the reference date is required.
    connect(cbfiltrar_data_referencia, &QCheckBox::toggled, this, [this](bool marcada) {
        // Ticking the box again emits toggled(true), which this slot ignores, so the correction
        // ends after one round.
        if (!marcada)
            cbfiltrar_data_referencia->setChecked(true);
    });
    edtdata_referencia = adicionarData(QStringLiteral("edtdata_referencia"), QStringLiteral("Data de Referência"));
    edtdata_referencia->mensagemInvalida = QStringLiteral("Data da Referência não Informado ou Inválido. Verifique...");
    edtquantidade_dias = adicionarTexto(QStringLiteral("edtquantidade_dias"), QStringLiteral("Qtde Dias"), 5);
    edtquantidade_dias->setToolTip(QStringLiteral("Quantidade de Dias para Referência"));
    // Only digits pass, five at most, so quantidadeDias can't meet a sign or a number too large
    // for an int. An empty field is accepted and counts as 0.
    edtquantidade_dias->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), edtquantidade_dias));
    adicionarSecao(QStringLiteral("gbtipo_relatorio"), QStringLiteral(" Opção de Relatório:  "));
    cbanalitico = adicionarCaixa(QStringLiteral("cbanalitico"), QStringLiteral("Analítico"), false);
    cbsintetico = adicionarCaixa(QStringLiteral("cbsintetico"), QStringLiteral("Sintético"), true);
    adicionarSecao(QStringLiteral("gbfiltrar"), QStringLiteral(" Listar:  "));
    cbcheques_emitidos = adicionarCaixa(QStringLiteral("cbcheques_emitidos"), QStringLiteral("Cheques Emitidos"), true);
    cbcheques_recebidos = adicionarCaixa(QStringLiteral("cbcheques_recebidos"), QStringLiteral("Cheques Recebidos"), true);
    cborcados = adicionarCaixa(QStringLiteral("cborcados"), QStringLiteral("Gastos Orçados não Realizados"), true);
    cbpedidos_venda_pendentes = adicionarCaixa(QStringLiteral("cbpedidos_venda_pendentes"),
                                               QStringLiteral("Pedidos de Venda Pendentes"), false);
    cbpedidos_compra_pendentes = adicionarCaixa(QStringLiteral("cbpedidos_compra_pendentes"),
                                                QStringLiteral("Pedidos de Compra Pendentes"), false);
    cbmostrar_saldo_positivo = adicionarCaixa(QStringLiteral("cbmostrar_saldo_positivo"),
                                              QStringLiteral("Mostrar até que o saldo esteja positivo"), true);
    // One presentation always ticked; a change clears the results.
    for (QCheckBox* c : {cbanalitico, cbsintetico})
        connect(c, &QCheckBox::toggled, this, [this, c](bool marcada) {
            // The other box is changed only when both are in the same state, which is what stops
            // the two slots from calling each other forever. Ticking cbanalitico while cbsintetico
            // is ticked unticks cbsintetico; its own slot then finds the boxes different and
            // changes nothing more. Unticking the only ticked box ticks the other in the same way.
            // limparResultados runs in both slots, so it has to bear being called twice in a row.
            QCheckBox* outra = c == cbanalitico ? cbsintetico : cbanalitico;
            if (outra->isChecked() == marcada)
                outra->setChecked(!marcada);
            limparResultados();
        });
    adicionarPadrao([this] { edtquantidade_dias->clear(); });
    // The company box is ticked by default and shows the current company.
    adicionarPadrao([this] {
        cbfiltrar_empresa->setChecked(true);
        edtempresa->buscar(EmpresaAtual);
    });
    definirCampoAoSubir(edtdata_referencia->edit);

    // One row for each account in the opening balance. saldoInicial refills it by position in this
    // field order, and the title band of both layouts prints it. It stays open for the life of the
    // screen and is emptied, not rebuilt.
    tbcontas = adicionarTabelaTrabalho(QStringLiteral("tbcontas"));
    tbcontas->addField(QStringLiteral("CADASTRO"), db::FieldType::Integer);
    tbcontas->addField(QStringLiteral("DESCRICAO"), db::FieldType::VarChar, 50);
    tbcontas->addField(QStringLiteral("SALDO"), db::FieldType::Double);
    tbcontas->addField(QStringLiteral("CHEQUES"), db::FieldType::Double);
    tbcontas->addField(QStringLiteral("DISPONIVEL"), db::FieldType::Double);
    tbcontas->open();

    // The layouts are made before the result fields exist; their functions read the fields through
    // this when a report is printed, not here.
    montarLayout(false);
    montarLayout(true);
    definirTextoNoDestino(false);
    // The defaults are there from the start: the company box ticked shows
    // its fields before the screen takes its size.
    definirPadroesNaCriacao(true);
    concluirGerar();
    definirF10Imprime();

    edtsaldo_disponivel = ValorSomenteLeitura(this, QStringLiteral("edtsaldo_disponivel"), 110);
    edttotal_pagar = ValorSomenteLeitura(this, QStringLiteral("edttotal_pagar"), 110);
    edttotal_receber = ValorSomenteLeitura(this, QStringLiteral("edttotal_receber"), 110);
    edtsaldo = ValorSomenteLeitura(this, QStringLiteral("edtsaldo"), 110);
    lblquantidade_dias_saldo_positivo = RotuloLinha(this, QStringLiteral("Saldo Positivo durante 0 Dias"), true);
    lblquantidade_dias_saldo_positivo->setObjectName(QStringLiteral("lblquantidade_dias_saldo_positivo"));
    auto* linha = new QHBoxLayout;
    auto* rotuloSaldo = RotuloLinha(this, QStringLiteral("Saldo Atual Disponível ==>"), true);
    rotuloSaldo->setObjectName(QStringLiteral("lblsaldo_disponivel"));
    linha->addWidget(rotuloSaldo);
    linha->addWidget(edtsaldo_disponivel);
    linha->addWidget(lblquantidade_dias_saldo_positivo);
    linha->addStretch();
    auto* rotuloTotais = RotuloLinha(this, QStringLiteral("T.O.T.A.I.S. ==>"), true);
    rotuloTotais->setObjectName(QStringLiteral("lbltotal_analitico"));
    linha->addWidget(rotuloTotais);
    linha->addWidget(edttotal_pagar);
    linha->addWidget(edttotal_receber);
    linha->addWidget(edtsaldo);
    auto* principal = static_cast<QVBoxLayout*>(layout());
    principal->insertLayout(principal->count() - 1, linha);
    // Registered after the result fields are made, so restoring the defaults also clears what the
    // last generation left on the screen.
    adicionarPadrao([this] { limparResultados(); });
    // The filters sit beside the grid so that the screen fits the display.
    dbgrid->setMinimumHeight(220);
    dbgrid->setMinimumWidth(760);
}

// Reads only the synthetic box, which is enough because the constructor's slots keep exactly one
// of the two boxes ticked.
bool Tfrmrel_mapa_previsao_fluxo_caixa::analitico() const
{
    return !cbsintetico->isChecked();
}

// The leading zero turns an empty field into "0" and leaves other values alone: "15" becomes
// "015", which toInt reads in base 10 as 15. A result of 0 means that no day count was given, and
// janela then sets no end date.
int Tfrmrel_mapa_previsao_fluxo_caixa::quantidadeDias() const
{
    return (QStringLiteral("0") + edtquantidade_dias->text().trimmed()).toInt();
}

// Returns the screen to its state before a generation. The first test covers calls made while the
// constructor has not yet created the result fields.
void Tfrmrel_mapa_previsao_fluxo_caixa::limparResultados()
{
    if (!edtsaldo_disponivel)
        return;
    // The grid lets go of its model before tbtemp is replaced, as the assignment destroys the old
    // table and the model would be left reading it. The new table has no fields yet and must be
    // tied to printing again.
    dbgrid->setModel(nullptr);
    tbtemp = std::make_unique<db::MemoryTable>();
    usarFonteImpressao(tbtemp.get());
    definirColunasGrade({});
    for (QLineEdit* e : {edtsaldo_disponivel, edttotal_pagar, edttotal_receber, edtsaldo})
        e->clear();
    lblquantidade_dias_saldo_positivo->setText(ResultadoCaminhada{}.rotulo());
    tbcontas->emptyTable();
}

QString Tfrmrel_mapa_previsao_fluxo_caixa::montarTitulo()
{
    return QStringLiteral("Mapa da Previsão do Fluxo de Caixa de ") + edtdata_referencia->texto();
}

void Tfrmrel_mapa_previsao_fluxo_caixa::validarFiltros()
{
    if (cbfiltrar_empresa->isChecked())
        ExigirCodigo(edtempresa, QStringLiteral("Empresa não Informado. Preencha o Campo para Continuar..."));
}

// Adds the company condition and its parameter together, or neither when the box is unticked, in
// which case the statement covers all companies. The text is appended where the call stands, so it
// has to come after the other conditions have begun and before any GROUP BY or ORDER BY.
void Tfrmrel_mapa_previsao_fluxo_caixa::empresa(SqlRelatorio& sql, const QString& alias, bool comWhere) const
{
    if (!cbfiltrar_empresa->isChecked())
        return;
    sql << (comWhere ? QStringLiteral("WHERE ") : QStringLiteral("AND ")) +
               (alias.isEmpty() ? QString() : alias + QLatin1Char('.')) + QStringLiteral("EMPRESA = :EMPRESA");
    sql.parametro(QStringLiteral("EMPRESA"), edtempresa->valor());
}

// Limits a date column to the forecast window. The reference day itself counts and the end is
// exclusive, so n days give n + 1 calendar days: from 10 March with 5 days the condition is >= 10
// March and < 16 March, which takes in 10 to 15 March. With 0 days only the start is set and
// everything due later is read.
void Tfrmrel_mapa_previsao_fluxo_caixa::janela(SqlRelatorio& sql, const QString& coluna, bool comWhere) const
{
    const QString inicio = comWhere ? QStringLiteral("WHERE ") : QStringLiteral("AND ");
    const QDate referencia = *edtdata_referencia->data();
    const int n = quantidadeDias();
    sql << inicio + coluna + QStringLiteral(" >= :DATA_INICIAL");
    sql.parametro(QStringLiteral("DATA_INICIAL"), InicioDia(referencia));
    if (n >= 1) {
        sql << QStringLiteral("AND ") + coluna + QStringLiteral(" < :DATA_FINAL");
        sql.parametro(QStringLiteral("DATA_FINAL"), InicioDia(referencia.addDays(n + 1)));
    }
}

// Works out the balance the forecast starts from and refills tbcontas with the accounts behind it.
// It uses query1 for up to three statements in turn, so query1 must be free when it is called and
// is closed again on return.
double Tfrmrel_mapa_previsao_fluxo_caixa::saldoInicial()
{
    const QDate referencia = *edtdata_referencia->data();
    // Pending issued cheques due before the reference date, and the received
    // cheques still held, per company and account: one grouped statement each.
    // An account code is only unique within its company.
    using ChaveConta = std::pair<int, int>;
    std::map<ChaveConta, double> emitidos, recebidos;
    const auto somarCheques = [&](const QString& coluna, const QString& tabela, const QString& condicao,
                                  std::map<ChaveConta, double>& destino) {
        SqlRelatorio sql;
        sql << QStringLiteral("SELECT CH.EMPRESA, CH.%1, SUM(CH.VALOR) TOTAL FROM %2 CH").arg(coluna, tabela)
            << QStringLiteral("WHERE ") + condicao;
        // The parameter is bound only when the condition names it: issued cheques are limited by
        // due date, while received cheques are taken whatever their date.
        if (condicao.contains(QStringLiteral(":DATA")))
            sql.parametro(QStringLiteral("DATA"), InicioDia(referencia));
        // The company condition has to go in here, between the WHERE text and the GROUP BY.
        empresa(sql, QStringLiteral("CH"), false);
        sql << QStringLiteral("GROUP BY CH.EMPRESA, CH.%1").arg(coluna);
        sql.aplicar(*query1);
        query1->open();
        ++consultas;
        for (query1->first(); !query1->eof(); query1->next())
            destino[{query1->field(0).asInt(), query1->field(1).asInt()}] = query1->field(2).asDouble();
        query1->close();
    };
    // Issued cheques due before the reference date are deducted here, and those due from that date
    // on are read by gerarTabela as payments, so the two date ranges meet without overlapping. For
    // a reference date of 10 March, a pending cheque due on the 9th lowers the opening balance and
    // one due on the 10th becomes a movement of that day. This deduction does not depend on the
    // issued cheques box.
    somarCheques(QStringLiteral("CONTA"), QStringLiteral("CHEQUE_EMITIDO"),
                 QStringLiteral("CH.STATUS = 'Pendente' AND CH.VENCIMENTO < :DATA"), emitidos);
    if (cbcheques_recebidos->isChecked())
        somarCheques(QStringLiteral("CONTA_CORRENTE"), QStringLiteral("CHEQUE_RECEBIDO"),
                     QStringLiteral("CH.STATUS = 'Pendente'"), recebidos);
    SqlRelatorio sql;
    sql << QStringLiteral("SELECT C.CADASTRO, C.DESCRICAO, C.SALDO, C.EMPRESA FROM CONTA C")
        << QStringLiteral("WHERE C.NAO_LISTA_PREVISAO_FLUXO_CAIXA <> '2'");
    empresa(sql, QStringLiteral("C"), false);
    sql << QStringLiteral("ORDER BY C.CADASTRO, C.EMPRESA");
    sql.aplicar(*query1);
    query1->open();
    ++consultas;
    tbcontas->emptyTable();
    double b0 = 0;
    for (query1->first(); !query1->eof(); query1->next()) {
        const int conta = query1->field(0).asInt();
        const double saldo = query1->field(2).asDouble();
        const ChaveConta chave{query1->field(3).asInt(), conta};
        // An account without cheques is absent from the maps, and operator[] then supplies 0. With
        // a balance of 1000.00, issued cheques of 200.00 and received cheques of 50.00, the row
        // shows 250.00 in cheques and 750.00 available.
        const double cheques = emitidos[chave] + recebidos[chave];
        tbcontas->appendRecord({conta, query1->field(1).asString(), saldo, os::roundMoney(cheques),
                                os::roundMoney(saldo - cheques)});
        // The sum runs over unrounded amounts and is rounded once on return, so the rounding of
        // the single rows does not build up in the total.
        b0 += saldo - cheques;
    }
    query1->close();
    return os::roundMoney(b0);
}

// Each source feeds one of two collections: somar adds to the day totals in dias, linha appends to
// linhas. Only the one for the chosen presentation is filled. The sources can be read in any
// order, because dias is keyed by date and linhas is sorted before the walk, but each must close
// query1 before the next opens it. The presentation and day count are read once at the start so
// that all steps use the same values.
void Tfrmrel_mapa_previsao_fluxo_caixa::gerarTabela(EscopoProgresso& progresso)
{
    consultas = 0;
    const QDate referencia = *edtdata_referencia->data();
    const int n = quantidadeDias();
    const bool ehAnalitico = analitico();
    std::map<QDate, DiaPrevisao> dias;
    std::vector<LinhaAnalitica> linhas;
    // Several sources can fall on the same day, so amounts are added to what is there and a new
    // day starts from an empty entry. A receivable of 100.00 and a received cheque of 50.00, both
    // due on 15 March, leave one entry with 150.00 to receive.
    const auto somar = [&](const QDate& dia, double receber, double pagar) {
        DiaPrevisao& d = dias[dia];
        d.vencimento = dia;
        d.receber = SomarCentavos(d.receber, receber);
        d.pagar = SomarCentavos(d.pagar, pagar);
    };
    // Brings the different sources to one shape. A null seq stays unset instead of becoming 0, so
    // the instalment column is empty for cheques, orders and the budget. The name is cut at 50
    // characters, the size of the NOME field in tbtemp.
    const auto linha = [&](const QDate& dia, const char* tipo, const QString& documento, const QVariant& numero,
                           const QVariant& seq, const QString& nome, double pagar, double receber) {
        LinhaAnalitica l;
        l.vencimento = dia;
        l.tipo = QString::fromLatin1(tipo);
        l.documento = documento;
        l.numero = numero.toString().trimmed();
        if (!seq.isNull())
            l.seq = seq.toInt();
        l.nome = nome.left(50);
        l.pagar = os::roundMoney(pagar);
        l.receber = os::roundMoney(receber);
        linhas.push_back(l);
    };
    // The statement has to be complete, parameters included, before it gets here. The record count
    // is taken after opening and sets the length of the progress, which the loops then advance row
    // by row.
    const auto abrir = [&](SqlRelatorio& sql, const QString& texto) {
        progresso.texto(texto);
        sql.aplicar(*query1);
        query1->open();
        ++consultas;
        progresso.contar(query1->recordCount(), texto);
    };
    const auto dia = [&](int coluna) { return query1->field(coluna).asDate(); };

    // 1. Open receivables.
    {
        // The two presentations select different columns, and the loop reads them by position, so
        // a change in a SELECT list must be followed in the matching branch below. The synthetic
        // form lets the database add up each day and returns one row per date; the analytic form
        // returns one row per title.
        SqlRelatorio sql;
        if (ehAnalitico)
            sql << QStringLiteral("SELECT CAST(R.VENCIMENTO AS DATE) DIA, R.DOCUMENTO, R.NUMERO, R.SEQ, C.NOME, R.SALDO")
                << QStringLiteral("FROM RECEBER R LEFT OUTER JOIN CLIENTE C ON (C.EMPRESA = R.EMPRESA AND C.CADASTRO = "
                                  "R.CLIENTE)");
        else
            sql << QStringLiteral("SELECT CAST(R.VENCIMENTO AS DATE) DIA, SUM(R.SALDO) SALDO FROM RECEBER R");
        sql << QStringLiteral("LEFT OUTER JOIN SITUACAO_TITULO S ON (S.EMPRESA = R.EMPRESA AND S.CADASTRO = "
                              "R.SITUACAO_TITULO)");
        janela(sql, QStringLiteral("R.VENCIMENTO"), true);
        // A title without a situation gets nulls from the outer join. COALESCE turns the null into
        // an empty text, which differs from '2', so such a title stays in the forecast; a plain
        // comparison with null would drop it.
        sql << QStringLiteral("AND R.SALDO > 0 AND COALESCE(S.NAO_LISTA_PREVISAO_FLUXO_CAIXA, '') <> '2'");
        empresa(sql, QStringLiteral("R"), false);
        sql << (ehAnalitico ? QStringLiteral("ORDER BY R.VENCIMENTO, R.NUMERO, R.SEQ") : QStringLiteral("GROUP BY 1"));
        abrir(sql, QStringLiteral("Filtrando as Contas a Receber"));
        for (query1->first(); !query1->eof(); query1->next()) {
            progresso.avancar();
            if (ehAnalitico)
                linha(dia(0), "A", query1->field(1).asString(), query1->field(2).value(), query1->field(3).value(),
                      query1->field(4).asString(), 0, query1->field(5).asDouble());
            else
                somar(dia(0), query1->field(1).asDouble(), 0);
        }
        query1->close();
    }
    // 2. Received cheques held or deposited.
    if (cbcheques_recebidos->isChecked()) {
        // Both held and deposited cheques count as receipts on their due date. saldoInicial takes
        // only the held ones off the account balances, and does so under the same box, so the
        // deduction and the receipts are switched on and off together.
        SqlRelatorio sql;
        if (ehAnalitico)
            sql << QStringLiteral("SELECT CAST(CH.VENCIMENTO AS DATE) DIA, CH.NUMERO_CHEQUE, CH.VALOR, CL.NOME")
                << QStringLiteral("FROM CHEQUE_RECEBIDO CH LEFT OUTER JOIN CLIENTE CL ON (CL.EMPRESA = CH.EMPRESA AND "
                                  "CL.CADASTRO = CH.CLIENTE)");
        else
            sql << QStringLiteral("SELECT CAST(CH.VENCIMENTO AS DATE) DIA, SUM(CH.VALOR) VALOR FROM CHEQUE_RECEBIDO CH");
        janela(sql, QStringLiteral("CH.VENCIMENTO"), true);
        sql << QStringLiteral("AND CH.STATUS IN ('Pendente', 'Depósito')");
        empresa(sql, QStringLiteral("CH"), false);
        sql << (ehAnalitico ? QStringLiteral("ORDER BY CH.VENCIMENTO, CH.NUMERO_CHEQUE") : QStringLiteral("GROUP BY 1"));
        abrir(sql, QStringLiteral("Filtrando os Cheques Recebidos"));
        for (query1->first(); !query1->eof(); query1->next()) {
            progresso.avancar();
            if (ehAnalitico) {
                linha(dia(0), "B", QStringLiteral("CH"), query1->field(1).asString(), QVariant(),
                      query1->field(3).asString(), 0, query1->field(2).asDouble());
            } else {
                somar(dia(0), query1->field(1).asDouble(), 0);
            }
        }
        query1->close();
    }
    // 3 and 4. Pending sales and purchase orders, in instalments.
    for (const bool venda : {true, false}) {
        if (!(venda ? cbpedidos_venda_pendentes : cbpedidos_compra_pendentes)->isChecked())
            continue;
        // Sales orders have sixteen term columns and purchase orders ten, named with two digits:
        // P.DIAS_01 to P.DIAS_16 or P.DIAS_10. They follow the four fixed columns of the SELECT,
        // which is why the loop below reads them from field 4 on.
        const int quantos = venda ? 16 : 10;
        QStringList prazos;
        for (int i = 1; i <= quantos; ++i)
            prazos << QStringLiteral("P.DIAS_%1").arg(i, 2, 10, QLatin1Char('0'));
        SqlRelatorio sql;
        // For items worth 800.00 (10 at 80.00) with 4 already invoiced, the open part is 480.00, a
        // share of 0.6, and an order total of 1000.00 counts as 600.00. NULLIF avoids a division
        // by zero, and COALESCE then gives a share of 1, so an order without items or with items
        // of no value counts in full.
        if (venda) {
            // A partly invoiced order counts the open share of its total.
            sql << QStringLiteral("SELECT P.NUMERO, CAST(P.PREVISAO_ENTREGA AS DATE) DIA, CL.NOME,")
                << QStringLiteral("P.TOTAL * COALESCE((SELECT SUM((I.QUANTIDADE - COALESCE(I.QUANTIDADE_FATURADA, 0)) * "
                                  "I.VALOR) / NULLIF(SUM(I.QUANTIDADE * I.VALOR), 0) FROM IT_PEDIDO_VENDA I WHERE "
                                  "I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO), 1) VALOR,")
                << prazos.join(QStringLiteral(", "))
                << QStringLiteral("FROM PEDIDO_VENDA P LEFT OUTER JOIN CLIENTE CL ON (CL.EMPRESA = P.EMPRESA AND "
                                  "CL.CADASTRO = P.CLIENTE)");
            janela(sql, QStringLiteral("P.PREVISAO_ENTREGA"), true);
            // An order stays in while some item has quantity left to invoice, a null invoiced
            // quantity counting as nothing invoiced. Orders without items are kept as well, which
            // fits the full share they get in the SELECT.
            sql << QStringLiteral("AND P.STATUS <> 'Cancelado'")
                << QStringLiteral("AND (EXISTS (SELECT 1 FROM IT_PEDIDO_VENDA I WHERE I.EMPRESA = P.EMPRESA AND "
                                  "I.NUMERO = P.NUMERO AND ((I.QUANTIDADE_FATURADA < I.QUANTIDADE) OR "
                                  "(I.QUANTIDADE_FATURADA IS NULL))) OR NOT EXISTS (SELECT 1 FROM IT_PEDIDO_VENDA I "
                                  "WHERE I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO))");
        } else {
            // Only items still pending are valued: a consumption quantity of 100 at 2.00 with 30
            // invoiced leaves 200.00 - 60.00 = 140.00. There is no lower date, so orders whose
            // shipping date has passed are still included while an item is pending.
            sql << QStringLiteral("SELECT P.NUMERO, CAST(P.DATA_EMBARQUE AS DATE) DIA, F.NOME,")
                << QStringLiteral("(SELECT SUM(I.QUANTIDADE_CONSUMO * I.VALOR) - SUM(COALESCE(I.QUANTIDADE_FATURADA, 0) "
                                  "* I.VALOR) FROM IT_PEDIDO_COMPRA I WHERE I.EMPRESA = P.EMPRESA AND I.NUMERO = "
                                  "P.NUMERO AND I.STATUS = 'Pendente') VALOR,")
                << prazos.join(QStringLiteral(", "))
                << QStringLiteral("FROM PEDIDO_COMPRA P LEFT OUTER JOIN FORNECEDOR F ON (F.EMPRESA = P.EMPRESA AND "
                                  "F.CADASTRO = P.FORNECEDOR)")
                << QStringLiteral("WHERE P.DATA_EMBARQUE < :DATA_LIMITE")
                << QStringLiteral("AND EXISTS (SELECT 1 FROM IT_PEDIDO_COMPRA I WHERE I.EMPRESA = P.EMPRESA AND "
                                  "I.NUMERO = P.NUMERO AND I.STATUS = 'Pendente')");
            // Unlike janela, this sets an end even without a day count: with 0 days and a
            // reference date of 10 March, only orders shipping before 11 March 00:00 are read.
            // With 5 days the limit is 16 March, the same as in janela.
            sql.parametro(QStringLiteral("DATA_LIMITE"), InicioDia(referencia.addDays((n < 1 ? 0 : n) + 1)));
        }
        empresa(sql, QStringLiteral("P"), false);
        sql << QStringLiteral("ORDER BY 2, 1");
        abrir(sql, venda ? (ehAnalitico ? QStringLiteral("Filtrando os Pedidos de Venda Pendentes")
                                        : QStringLiteral("Filtrando os Pedidos de Vendas Pendentes..."))
                         : (ehAnalitico ? QStringLiteral("Filtrando os Pedidos de Compra Pendentes")
                                        : QStringLiteral("Filtrando os Pedidos de Compras Pendentes...")));
        progresso.texto(venda ? QStringLiteral("Filtrando Pedidos de Venda Pendentes....")
                              : QStringLiteral("Filtrando Pedidos de Compra Pendentes...."));
        for (query1->first(); !query1->eof(); query1->next()) {
            progresso.avancar();
            std::vector<int> d;
            for (int i = 0; i < quantos; ++i)
                d.push_back(query1->field(4 + i).asInt());
            // The total is split into instalments from the order's delivery or shipping date. The
            // conditions above look at that date alone, so an instalment can fall due after the
            // window even though its order lies inside it, and one order can add to several days.
            const auto parcelas =
                ParcelasPedido(query1->field(3).asDouble(), dia(1), d, PrazoPedido::Positivos);
            for (const ParcelaPedido& p : parcelas) {
                // A sales order is money to receive (kind E, PV) and a purchase order money to pay
                // (kind F, PC); the side that does not apply gets 0.
                if (ehAnalitico)
                    linha(p.vencimento, venda ? "E" : "F", venda ? QStringLiteral("PV") : QStringLiteral("PC"),
                          query1->field(0).value(), QVariant(), query1->field(2).asString(), venda ? 0 : p.valor,
                          venda ? p.valor : 0);
                else
                    somar(p.vencimento, venda ? p.valor : 0, venda ? 0 : p.valor);
            }
        }
        query1->close();
    }
    // 5. Issued cheques not yet cleared.
    if (cbcheques_emitidos->isChecked()) {
        // janela starts at the reference date, leaving out the earlier pending cheques that
        // saldoInicial has already taken off the account balances. Reading them here too would
        // count them twice.
        SqlRelatorio sql;
        if (ehAnalitico)
            sql << QStringLiteral("SELECT CAST(C.VENCIMENTO AS DATE) DIA, C.NUMERO_CHEQUE, C.VALOR, CO.DESCRICAO, F.NOME")
                << QStringLiteral("FROM CHEQUE_EMITIDO C LEFT OUTER JOIN CONTA CO ON (CO.EMPRESA = C.EMPRESA AND "
                                  "CO.CADASTRO = C.CONTA)")
                << QStringLiteral("LEFT OUTER JOIN FORNECEDOR F ON (F.EMPRESA = C.EMPRESA AND F.CADASTRO = C.FORNECEDOR)");
        else
            sql << QStringLiteral("SELECT CAST(C.VENCIMENTO AS DATE) DIA, SUM(C.VALOR) VALOR FROM CHEQUE_EMITIDO C");
        janela(sql, QStringLiteral("C.VENCIMENTO"), true);
        sql << QStringLiteral("AND C.STATUS = 'Pendente'");
        empresa(sql, QStringLiteral("C"), false);
        sql << (ehAnalitico ? QStringLiteral("ORDER BY C.VENCIMENTO, C.NUMERO_CHEQUE") : QStringLiteral("GROUP BY 1"));
        abrir(sql, QStringLiteral("Filtrando os Cheques Emitidos"));
        for (query1->first(); !query1->eof(); query1->next()) {
            progresso.avancar();
            if (ehAnalitico) {
                // A cheque line shows the account it is drawn on with the supplier in brackets, as
                // both sit in the single name column.
                linha(dia(0), "D", QStringLiteral("CH"), query1->field(1).asString(), QVariant(),
                      query1->field(3).asString() + QStringLiteral(" (") + query1->field(4).asString() +
                          QStringLiteral(")"),
                      query1->field(2).asDouble(), 0);
            } else {
                somar(dia(0), 0, query1->field(1).asDouble());
            }
        }
        query1->close();
    }
    // 6. Open payables.
    {
        // The mirror of the receivables, with the amounts on the paying side and no test on the
        // situation of the title. Titles with nothing left to pay are skipped.
        SqlRelatorio sql;
        if (ehAnalitico)
            sql << QStringLiteral("SELECT CAST(P.VENCIMENTO AS DATE) DIA, P.DOCUMENTO, P.NUMERO, P.SEQ, F.NOME, P.SALDO")
                << QStringLiteral("FROM PAGAR P LEFT OUTER JOIN FORNECEDOR F ON (F.EMPRESA = P.EMPRESA AND F.CADASTRO = "
                                  "P.FORNECEDOR)");
        else
            sql << QStringLiteral("SELECT CAST(P.VENCIMENTO AS DATE) DIA, SUM(P.SALDO) SALDO FROM PAGAR P");
        janela(sql, QStringLiteral("P.VENCIMENTO"), true);
        sql << QStringLiteral("AND P.SALDO > 0");
        empresa(sql, QStringLiteral("P"), false);
        sql << (ehAnalitico ? QStringLiteral("ORDER BY P.VENCIMENTO, P.NUMERO, P.SEQ") : QStringLiteral("GROUP BY 1"));
        abrir(sql, QStringLiteral("Filtrando as Contas a Pagar"));
        for (query1->first(); !query1->eof(); query1->next()) {
            progresso.avancar();
            if (ehAnalitico)
                linha(dia(0), "C", query1->field(1).asString(), query1->field(2).value(), query1->field(3).value(),
                      query1->field(4).asString(), query1->field(5).asDouble(), 0);
            else
                somar(dia(0), 0, query1->field(1).asDouble());
        }
        query1->close();
    }
    // 7. The fixed-expense budget not yet covered by payables, from the
    // reference month on. The day count does not limit it: the walk's cut
    // removes what lies beyond the window.
    if (cborcados->isChecked()) {
        progresso.texto(QStringLiteral("Filtrando os Gastos Fixos Mensais"));
        // An unticked company box is passed on as 0. The lines come back with their own due dates
        // and amounts, so they go into the same collections as the other sources, without a
        // document number or instalment.
        for (const GastoOrcadoPrevisto& o : OrcamentoNaoRealizado(
                 *trgeral, cbfiltrar_empresa->isChecked() ? edtempresa->valor() : 0, referencia, consultas)) {
            if (ehAnalitico)
                linha(o.vencimento, "G", QStringLiteral("OR"), QVariant(), QVariant(),
                      QStringLiteral("Orçado ==> ") + o.descricao, o.valor, 0);
            else
                somar(o.vencimento, 0, o.valor);
        }
    }

    // The starting balance and the walk.
    const double b0 = saldoInicial();
    const ParametrosCaminhada p{b0, referencia, n, cbmostrar_saldo_positivo->isChecked()};
    ResultadoCaminhada r;
    if (ehAnalitico) {
        // The walk carries a balance from line to line, so the lines must be in date order first.
        // They were collected as A, B, E, F, D, C, G and are put in order of kind within each day.
        // The sort is stable, so lines of the same day and kind keep the order of their statement,
        // by number and instalment for titles.
        std::stable_sort(linhas.begin(), linhas.end(), [](const LinhaAnalitica& a, const LinhaAnalitica& b) {
            return std::tie(a.vencimento, a.tipo) < std::tie(b.vencimento, b.tipo);
        });
        r = CaminharAnalitico(linhas, p);
        tbtemp->addField(QStringLiteral("VENCIMENTO"), db::FieldType::Date);
        tbtemp->addField(QStringLiteral("DOCUMENTO"), db::FieldType::VarChar, 2);
        tbtemp->addField(QStringLiteral("NUMERO"), db::FieldType::VarChar, 20);
        tbtemp->addField(QStringLiteral("SEQ"), db::FieldType::Integer);
        tbtemp->addField(QStringLiteral("NOME"), db::FieldType::VarChar, 50);
        tbtemp->addField(QStringLiteral("TOTAL_PAGAR"), db::FieldType::Double);
        tbtemp->addField(QStringLiteral("TOTAL_RECEBER"), db::FieldType::Double);
        tbtemp->addField(QStringLiteral("SALDO"), db::FieldType::Double);
        tbtemp->addField(QStringLiteral("TIPO"), db::FieldType::VarChar, 15);
        tbtemp->open();
        for (const LinhaAnalitica& l : linhas) {
            const bool total = l.tipo == QStringLiteral("H"), branca = l.tipo == QStringLiteral("I");
            tbtemp->appendRecord({l.vencimento, db::textOrNull(l.documento),
                                  db::textOrNull(l.numero),
                                  l.seq ? QVariant(*l.seq) : QVariant(), db::textOrNull(l.nome),
                                  branca || (!total && l.pagar == 0) ? QVariant() : QVariant(l.pagar),
                                  branca || (!total && l.receber == 0) ? QVariant() : QVariant(l.receber),
                                  l.saldo ? QVariant(*l.saldo) : QVariant(), l.tipo});
        }
    } else {
        // The map is ordered by date, so the copy is already in the order the walk needs. somar
        // never sets saldo; the value written to the table below is read after the walk.
        std::vector<DiaPrevisao> v;
        v.reserve(dias.size());
        for (const auto& [data, d] : dias)
            v.push_back(d);
        r = CaminharSintetico(v, p);
        tbtemp->addField(QStringLiteral("VENCIMENTO"), db::FieldType::Date);
        tbtemp->addField(QStringLiteral("TOTAL_RECEBER"), db::FieldType::Double);
        tbtemp->addField(QStringLiteral("TOTAL_PAGAR"), db::FieldType::Double);
        tbtemp->addField(QStringLiteral("SALDO"), db::FieldType::Double);
        tbtemp->open();
        // The values go in by position, and here the amount to receive comes before the amount to
        // pay, the reverse of the analytic table and of the grid columns.
        for (const DiaPrevisao& d : v)
            tbtemp->appendRecord({d.vencimento, d.receber, d.pagar, d.saldo});
        tbtemp->addIndex(QStringLiteral("IDXVENCIMENTO"), QStringLiteral("VENCIMENTO"));
        tbtemp->setIndexName(QStringLiteral("IDXVENCIMENTO"));
    }
    // These fields are more than display: the layouts print the opening balance and the analytic
    // totals from them, so they must be set on every generation.
    MostrarValor(edtsaldo_disponivel, b0);
    MostrarValor(edttotal_pagar, r.totalPagar);
    MostrarValor(edttotal_receber, r.totalReceber);
    MostrarValor(edtsaldo, r.saldo);
    lblquantidade_dias_saldo_positivo->setText(r.rotulo());
    lblquantidade_dias_saldo_positivo->setVisible(r.rotuloVisivel);
    // Kept for printing, because the date filter can be changed after the generation while the
    // results on the screen still belong to the old date.
    referenciaGerada_ = referencia;
    analiticoGerado_ = ehAnalitico;

    const QString d = QStringLiteral(",0.00");
    if (ehAnalitico) {
        // The same grid serves both presentations; its object name and columns are set on each
        // generation to match the fields just put into tbtemp.
        dbgrid->setObjectName(QStringLiteral("dbanalitico"));
        definirColunasGrade({{QStringLiteral("VENCIMENTO"), QStringLiteral("Vencto"), 80, Qt::AlignHCenter},
                             {QStringLiteral("DOCUMENTO"), QStringLiteral("Doc"), 40},
                             {QStringLiteral("NUMERO"), QStringLiteral("Número"), 70, Qt::AlignRight},
                             {QStringLiteral("SEQ"), QStringLiteral("Parc."), 40},
                             {QStringLiteral("NOME"), QStringLiteral("Razão Social / Nome do Cliente / Fornecedor"), 280},
                             {QStringLiteral("TOTAL_PAGAR"), QStringLiteral("A Pagar"), 90, Qt::AlignRight, d},
                             {QStringLiteral("TOTAL_RECEBER"), QStringLiteral("A Receber"), 90, Qt::AlignRight, d},
                             {QStringLiteral("SALDO"), QStringLiteral("Saldo"), 90, Qt::AlignRight, d}});
    } else {
        dbgrid->setObjectName(QStringLiteral("dbsintetico"));
        definirColunasGrade({{QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento"), 100, Qt::AlignHCenter},
                             {QStringLiteral("TOTAL_PAGAR"), QStringLiteral("A Pagar"), 120, Qt::AlignRight, d},
                             {QStringLiteral("TOTAL_RECEBER"), QStringLiteral("A Receber"), 120, Qt::AlignRight, d},
                             {QStringLiteral("SALDO"), QStringLiteral("Saldo"), 120, Qt::AlignRight, d}});
    }
}

void Tfrmrel_mapa_previsao_fluxo_caixa::aposMostrarTabela()
{
    // Analytic lines coloured by kind: receipts blue, payments red, orders
    // and budget green, day totals black.
    ui::DataTableModel* m = modeloGrade();
    // The synthetic table has no TIPO field, so it leaves here and keeps its normal colours. The
    // same test covers a cleared screen, where the table has no fields.
    if (!m || !tbtemp->isActive() || tbtemp->fieldIndex(QStringLiteral("TIPO")) < 0)
        return;
    // The colour is looked up by row when the model asks for it, so it follows the TIPO value
    // found in that row at the time.
    m->setRowForeground([m](int linha) { return CorAnalitica(m->value(linha, QStringLiteral("TIPO")).toString()); });
}

// Goes by the presentation that was generated, not by the boxes, so the layout fits the fields in
// tbtemp.
LayoutRelatorio* Tfrmrel_mapa_previsao_fluxo_caixa::escolherLayout()
{
    // After the synthetic preview the screen closes; after the analytic it stays.
    definirAposSaida(analiticoGerado_ ? AposSaida::Nada : AposSaida::FecharTela);
    return layoutRelatorio(analiticoGerado_ ? QStringLiteral("qr_analitico") : QStringLiteral("qr_sintetico"));
}

// Makes one of the two layouts; the constructor calls it once for each. Both share the title band
// with the accounts and differ in columns and summary. Whatever depends on a generation is given
// as a function, since no data exists yet at this point.
void Tfrmrel_mapa_previsao_fluxo_caixa::montarLayout(bool analitico)
{
    LayoutRelatorio& lr = adicionarLayout(analitico ? QStringLiteral("qr_analitico") : QStringLiteral("qr_sintetico"));
    report::Layout& l = lr.relatorio.layout();
    MontarCabecalhoPadrao(l);
    const QString d = QStringLiteral(",0.00");
    const double h = report::px(15);
    // The accounts of the starting balance, as the generation read them.
    report::Band& t = l.title;
    // Each column of the account list is a single cell: the function walks tbcontas from the start
    // and joins one field of all rows with line breaks. Four such cells side by side, all read in
    // the same row order, form the list. It moves the table's cursor, so the table must not be in
    // the middle of another loop. campo and valor are captured by copy because they are gone by
    // the time of printing.
    const auto coluna = [this](const QString& campo, bool valor) -> report::ValueFunction {
        return [this, campo, valor](const report::Context&) -> QVariant {
            QStringList r;
            for (tbcontas->first(); !tbcontas->eof(); tbcontas->next())
                r << (valor ? report::formatValue(tbcontas->field(campo).asDouble(), QStringLiteral(",0.00"))
                            : tbcontas->field(campo).asString());
            return r.join(QLatin1Char('\n'));
        };
    };
    t.addLabel(QRectF(0, 0, report::px(290), h), QStringLiteral("Descrição da Conta Bancária / Caixa")).setBold();
    t.addLabel(QRectF(report::px(300), 0, report::px(110), h), QStringLiteral("Saldo Atual"), Qt::AlignRight).setBold();
    // The heading is computed because its date is known only after a generation. It uses the
    // remembered date, the one the cheque amounts were worked out for.
    t.addComputed(QRectF(report::px(420), 0, report::px(150), h),
                  [this](const report::Context&) -> QVariant {
                      return QStringLiteral("Cheques não Compensados até ") + referenciaGerada_.toString(
                                                                                   QStringLiteral("dd/MM/yyyy"));
                  },
                  QString(), Qt::AlignRight)
        .setBold();
    t.addLabel(QRectF(report::px(580), 0, report::px(120), h), QStringLiteral("Saldo Disponível"), Qt::AlignRight)
        .setBold();
    t.addComputed(QRectF(0, h, report::px(290), h), coluna(QStringLiteral("DESCRICAO"), false)).setWordWrap();
    t.addComputed(QRectF(report::px(300), h, report::px(110), h), coluna(QStringLiteral("SALDO"), true), QString(),
                  Qt::AlignRight)
        .setWordWrap();
    t.addComputed(QRectF(report::px(420), h, report::px(150), h), coluna(QStringLiteral("CHEQUES"), true), QString(),
                  Qt::AlignRight)
        .setWordWrap();
    t.addComputed(QRectF(report::px(580), h, report::px(120), h), coluna(QStringLiteral("DISPONIVEL"), true), QString(),
                  Qt::AlignRight)
        .setWordWrap();
    t.addComputed(QRectF(report::px(300), 2 * h + report::px(4), report::px(400), h),
                  [this](const report::Context&) -> QVariant {
                      return QStringLiteral("SALDO INICIAL..: ") + edtsaldo_disponivel->text();
                  },
                  QString(), Qt::AlignRight)
        .setBold();
    // Room for the headings, one line of accounts and the opening balance, which starts at 2 * h +
    // 4 pixels and ends at 3 * h + 4, leaving 4 pixels below it.
    t.height = 3 * h + report::px(8);

    std::vector<ColunaTitulo> colunas;
    if (analitico) {
        // Day total and blank lines carry a due date in the table as well. Returning an empty
        // value for them keeps the date from being printed beside a total.
        const report::Condition detalhe = [](const report::Context& c) {
            const QString tipo = c.text(QStringLiteral("TIPO"));
            return tipo != QStringLiteral("H") && tipo != QStringLiteral("I");
        };
        colunas = {{QStringLiteral("Vencimento"),
                    [detalhe](const report::Context& c) { return detalhe(c) ? c.value(QStringLiteral("VENCIMENTO")) : QVariant(); },
                    QStringLiteral("dd/MM/yyyy"), 0, 70},
                   {QStringLiteral("Doc"), CampoTitulo(QStringLiteral("DOCUMENTO")), {}, 74, 26},
                   {QStringLiteral("Número"), CampoTitulo(QStringLiteral("NUMERO")), {}, 102, 60, true},
                   {QStringLiteral("Parc."), CampoTitulo(QStringLiteral("SEQ")), {}, 166, 30, true},
                   {QStringLiteral("Razão Social / Nome do Cliente / Fornecedor"), CampoTitulo(QStringLiteral("NOME")),
                    {}, 200, 230},
                   {QStringLiteral("A Pagar"), CampoTitulo(QStringLiteral("TOTAL_PAGAR")), d, 434, 85, true},
                   {QStringLiteral("A Receber"), CampoTitulo(QStringLiteral("TOTAL_RECEBER")), d, 523, 85, true},
                   {QStringLiteral("Saldo"), CampoTitulo(QStringLiteral("SALDO")), d, 612, 88, true}};
    } else {
        colunas = {{QStringLiteral("Vencimento"), CampoTitulo(QStringLiteral("VENCIMENTO")), QStringLiteral("dd/MM/yyyy"),
                    0, 120},
                   {QStringLiteral("A Pagar"), CampoTitulo(QStringLiteral("TOTAL_PAGAR")), d, 130, 150, true},
                   {QStringLiteral("A Receber"), CampoTitulo(QStringLiteral("TOTAL_RECEBER")), d, 290, 150, true},
                   {QStringLiteral("Saldo"), CampoTitulo(QStringLiteral("SALDO")), d, 450, 150, true}};
    }
    const ColunasTitulos cols(l, false, colunas);
    cols.cabecalho(l.columnHeader);
    cols.detalhe(l.detail);
    if (analitico) {
        // The screen's totals, not a sum of the day totals and their lines.
        report::Band& s = l.summary;
        MontarRegraRelatorio(l, s, 0, false);
        const double y = report::px(3);
        // The label ends 4 pixels short of the amount column, whose place is asked from cols, so
        // it follows if the columns are moved.
        s.addLabel(QRectF(0, y, cols.posicao(QStringLiteral("A Pagar"), y).left() - report::px(4), cols.linha()),
                   QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"), Qt::AlignRight)
            .setBold();
        s.addComputed(cols.posicao(QStringLiteral("A Pagar"), y),
                      [this](const report::Context&) { return ValorMostrado(edttotal_pagar); }, d, Qt::AlignRight)
            .setBold();
        s.addComputed(cols.posicao(QStringLiteral("A Receber"), y),
                      [this](const report::Context&) { return ValorMostrado(edttotal_receber); }, d, Qt::AlignRight)
            .setBold();
        s.height = y + cols.linha() + report::px(2);
    } else {
        // Here each row is one whole day and there are no total lines among them, so the columns
        // can simply be summed. The balance is left out because it is a running figure.
        cols.totais(l.summary, TextoFixo(QStringLiteral("T.O.T.A.L    G.E.R.A.L...:")),
                    {QStringLiteral("A Pagar"), QStringLiteral("A Receber")});
    }
    MontarRodapePadrao(l);
}
