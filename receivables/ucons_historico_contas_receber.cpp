/*
 * Shows receivable titles in two steps: a coloured list, then a read-only view of one chosen
 * title. The list screen keeps the titles it last read, and opening a row copies that title's key
 * into global variables. The second screen's constructor reads those globals and does all its
 * loading at once, inside one transaction: header fields, payments, cheques and occurrences. Both
 * screens work out the current balance through CalcularJurosAtual with the workstation's date and
 * the company's grace days.
 */
#include "receivables/ucons_historico_contas_receber.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "receivables/campos_receber.h"
#include "services/erros.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "treasury/estorno_pagamento_receber.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <tuple>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// An invalid date becomes empty text, so a title without a due date shows a blank cell.
QString dataHistoricoTela(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// The table takes ownership of the new item. The row must already exist, so callers raise the row
// count first. Leaving out the colour, or passing an invalid one, keeps the grid's normal text
// colour.
void celulaHistorico(QTableWidget* g, int linha, int coluna, const QString& texto, const QColor& cor = QColor())
{
    auto* item = new QTableWidgetItem(texto);
    if (cor.isValid())
        item->setForeground(cor);
    g->setItem(linha, coluna, item);
}

} // namespace

// The eleven headings and eleven widths are parallel lists, and the cell texts built in
// lerHistorico follow the same order. Adding or moving a column means changing all three together.
Tfrmcons_historico_contas_receber::Tfrmcons_historico_contas_receber(QWidget* parent)
    : TfrmHistoricoTitulos(QStringLiteral("frmcons_historico_contas_receber"),
                           {QStringLiteral("Histórico do Contas a Receber..."),
                            {QStringLiteral("Doc."), QStringLiteral("Número"), QStringLiteral("Série"),
                             QStringLiteral("Parc."), QStringLiteral("Cliente"),
                             QStringLiteral("Razão Social / Nome do Cliente"), QStringLiteral("Referência"),
                             QStringLiteral("Emissão"), QStringLiteral("Vecto"), QStringLiteral("Valor"),
                             QStringLiteral("Saldo")},
                            {40, 70, 40, 40, 60, 260, 200, 80, 80, 90, 90},
                            QStringLiteral("Consultar pelo Cliente ( F2 )"),
                            QStringLiteral("Nome do Cliente")},
                           parent)
{
    // This is the base class's own grid under a second name, not another widget.
    dbreceber = grade;
    dbreceber->setObjectName(QStringLiteral("dbreceber"));
}

// Reads the titles matching the filter and turns each into one screen row. The titles stay in
// titulos_ in the order of the returned rows, because abrirLinha uses the row number as an index
// into that list.
QList<LinhaTelaHistorico> Tfrmcons_historico_contas_receber::lerHistorico(SituacaoHistorico situacao,
                                                                          ModoHistorico modo, const QString& texto,
                                                                          bool crescente, int limite)
{
    db::Transaction tr(dm->Interbase);
    titulos_ = ListarHistoricoReceber(tr, situacao, modo, texto, crescente, limite);
    tr.commit();
    // Date and grace days are fetched once before the loop, so every row is judged against the
    // same day.
    const QDate hoje = HojeEstacao();
    const int grace = ParsisEmpresaAtual().inteiro(parsis::Coluna::JUROS_DIAS_ATRAZO);
    QList<LinhaTelaHistorico> r;
    for (const Titulo& t : titulos_) {
        const JurosTitulo j = CalcularJurosAtual(t, hoje, grace, false);
        // A zero stored balance wins over lateness, so a settled title is blue even if its due
        // date has passed. Otherwise only a due date strictly before today gives red: due on the
        // 10th, a title is uncoloured on the 10th and red on the 11th. Grace days play no part
        // here, so with a grace of 5 it is still red after one day.
        const QColor cor = t.saldo == 0                                     ? QColor(Qt::blue)
                           : t.vencimento.isValid() && t.vencimento < hoje ? QColor(Qt::red)
                                                                           : QColor();
        // The first group carries raw values, the second the formatted texts in heading order. The
        // last text is the balance with interest as of today, whereas the colour above is chosen
        // from the stored balance.
        r.append({{t.nomeCliente, t.referencia, t.valor, t.vencimento, t.emissao, t.numero, t.seq},
                  {t.documento, QString::number(t.numero), QString::number(t.serie), QString::number(t.seq),
                   QString::number(t.cliente), t.nomeCliente, t.referencia, dataHistoricoTela(t.emissao),
                   dataHistoricoTela(t.vencimento), FormatarValorReceber(t.valor), FormatarValorReceber(j.saldoAtual)},
                  cor});
    }
    return r;
}

// linha must be a valid index into the titles of the latest lerHistorico call.
void Tfrmcons_historico_contas_receber::abrirLinha(int linha)
{
    const Titulo& t = titulos_[linha];
    // These five globals are how the key reaches the next screen. All must be set before vista is
    // constructed, because its constructor reads them straight away; setting one later would load
    // the wrong title.
    TipoDocumento = t.documento;
    ClienteAtual = t.cliente;
    NumeroDocumento = t.numero;
    SerieDocumento = QString::number(t.serie);
    SequenciaDocumento = t.seq;
    // A local object, so the view is destroyed when this method returns and each opening reads the
    // title afresh.
    Tfrmcons_historico_cliente_contas_receber vista(this);
    ui::dialogService().execDialog(vista);
}

// ---- The per-title view ------------------------------------------------------

Tfrmcons_historico_cliente_contas_receber::Tfrmcons_historico_cliente_contas_receber(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcons_historico_cliente_contas_receber"), parent)
{
    setWindowTitle(QStringLiteral("Consulta do Título do Cliente..."));
    TituloTelaAtiva = windowTitle();
    // The key is copied once and every query below uses this copy, so they all refer to the same
    // title. The leading "0" lets a blank series read as zero: "" becomes "0" and gives 0, while "
    // 3 " becomes "03" and gives 3.
    const ChaveTitulo chave{TipoDocumento, ClienteAtual, NumeroDocumento,
                            (QStringLiteral("0") + SerieDocumento.trimmed()).toInt(), SequenciaDocumento};
    auto* raiz = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    raiz->addLayout(grade);
    // These 26 captions set the order of campos_, which the value array further down must match
    // position by position. They are also the lookup keys for campo(), so rewording one affects
    // its callers.
    const QStringList rotulos = {
        QStringLiteral("Razão Social / Nome do Cliente"), QStringLiteral("Cidade"), QStringLiteral("Doc"),
        QStringLiteral("Número"), QStringLiteral("Parcela"), QStringLiteral("Emissão"), QStringLiteral("Vencimento"),
        QStringLiteral("Referência"), QStringLiteral("Nº Boleto Bancário"), QStringLiteral("Nº Bordero"),
        QStringLiteral("Nome do Banco"), QStringLiteral("Situação do Título"),
        QStringLiteral("Nome da Instituição Financeira ( Banco / Factoring )"), QStringLiteral("Taxa Juros"),
        QStringLiteral("Razão Social / Nome do Representante"), QStringLiteral("Valor Título"),
        QStringLiteral("Despesas"), QStringLiteral("Valor Pago"), QStringLiteral("Juros Pagos"),
        QStringLiteral("Descontos"), QStringLiteral("Juros Pend."), QStringLiteral("Saldo Título"),
        QStringLiteral("Dias Atraso"), QStringLiteral("% Juros"), QStringLiteral("Juros Atual"),
        QStringLiteral("Saldo Atual")};
    // Six fields go side by side, each caption in an even grid row with its box in the row
    // beneath. For i = 13, "Taxa Juros", 13 / 6 is 2 and 13 % 6 is 1, so the caption lands in row
    // 4 and the box in row 5, both in column 1.
    for (int i = 0; i < rotulos.size(); ++i) {
        auto* e = new QLineEdit(this);
        e->setReadOnly(true);
        // Keeps the tab key and mouse clicks from moving focus into boxes that cannot be edited.
        e->setFocusPolicy(Qt::NoFocus);
        grade->addWidget(new QLabel(rotulos[i], this), (i / 6) * 2, i % 6);
        grade->addWidget(e, (i / 6) * 2 + 1, i % 6);
        campos_.append({rotulos[i], e});
    }
    dbit_receber = GradeLeituraReceber(this, this, QStringLiteral("dbit_receber"),
                                       {QStringLiteral("Item"), QStringLiteral("Data"), QStringLiteral("Valor"),
                                        QStringLiteral("Juros"), QStringLiteral("Desconto"), QStringLiteral("Conta"),
                                        QStringLiteral("Descrição da Conta"), QStringLiteral("F.P."),
                                        QStringLiteral("Forma de Pagamento")});
    raiz->addWidget(dbit_receber);
    raiz->addWidget(new QLabel(QStringLiteral("Cheques Recebidos"), this));
    dbcheque_recebido = GradeLeituraReceber(
        this, this, QStringLiteral("dbcheque_recebido"),
        {QStringLiteral("Banco"), QStringLiteral("Nome do Banco"), QStringLiteral("Vencto"), QStringLiteral("Nº Cheque"),
         QStringLiteral("Valor"), QStringLiteral("Razão Social / Nome do Títular"), QStringLiteral("Status")});
    raiz->addWidget(dbcheque_recebido);
    raiz->addWidget(new QLabel(QStringLiteral("Ocorrência do Título"), this));
    dbocorrencia = GradeLeituraReceber(this, this, QStringLiteral("dbocorrencia"),
                                       {QStringLiteral("Item"), QStringLiteral("Data"), QStringLiteral("Valor"),
                                        QStringLiteral("Código"), QStringLiteral("Descrição da Ocorrência do Título"),
                                        QStringLiteral("Observação")});
    raiz->addWidget(dbocorrencia);
    for (QTableWidget* g : {dbit_receber, dbcheque_recebido, dbocorrencia})
        g->setMaximumHeight(100);

    db::Transaction tr(dm->Interbase);
    // Left joins keep the title on screen even when its client, bank or another lookup row is
    // missing. The aliases are needed because several joined tables have a NOME column. BANCO is
    // matched by code alone, while the other lookups also match the company.
    db::Query q(tr, QStringLiteral(
                        "SELECT R.*, CL.NOME NOME_CLIENTE, CL.CEP CEP_CLIENTE, CL.CIDADE CIDADE_CLIENTE, CL.ESTADO "
                        "ESTADO_CLIENTE, ST.DESCRICAO SITUACAO, B.NOME NOME_BANCO, RV.NOME NOME_VENDEDOR, F.NOME "
                        "NOME_INSTITUICAO FROM RECEBER R LEFT JOIN CLIENTE CL ON CL.EMPRESA = R.EMPRESA AND "
                        "CL.CADASTRO = R.CLIENTE LEFT JOIN SITUACAO_TITULO ST ON ST.EMPRESA = R.EMPRESA AND "
                        "ST.CADASTRO = R.SITUACAO_TITULO LEFT JOIN BANCO B ON B.CADASTRO = R.BANCO LEFT JOIN "
                        "REPRESENTANTE_VENDA RV ON RV.EMPRESA = R.EMPRESA AND RV.CADASTRO = R.VENDEDOR LEFT JOIN "
                        "FORNECEDOR F ON F.EMPRESA = R.EMPRESA AND F.CADASTRO = R.INSTITUICAO_FINANCEIRA WHERE "
                        "R.EMPRESA = :EMPRESA AND R.DOCUMENTO = :DOCUMENTO AND R.CLIENTE = :CLIENTE AND R.NUMERO = "
                        ":NUMERO AND R.SERIE = :SERIE AND R.SEQ = :SEQ"));
    VincularChaveTituloReceber(q, {chave.documento, chave.cliente, chave.numero, chave.serie, chave.seq});
    q.open();
    // When the title is not found, the header boxes stay blank, but the grids below are still
    // queried with the same key.
    if (!q.isEmpty()) {
        const auto texto = [&](const char* c) {
            const db::Field f = q.field(QLatin1String(c));
            return f.asString();
        };
        const auto valor = [&](const char* c) {
            const db::Field f = q.field(QLatin1String(c));
            return f.asDouble();
        };
        const auto data = [&](const char* c) {
            const db::Field f = q.field(QLatin1String(c));
            return f.asDate();
        };
        // Only the four values the interest calculation is given here are filled in; the rest of t
        // keeps its initial state and must not be shown. Every other box is read directly from the
        // query.
        Titulo t;
        t.saldo = valor("SALDO");
        t.vencimento = data("VENCIMENTO");
        t.dataRecebimento = data("DATA_RECEBIMENTO");
        t.taxaJurosMensal = valor("TAXA_JUROS_MENSAL");
        const JurosTitulo j =
            CalcularJurosAtual(t, HojeEstacao(), ParsisEmpresaAtual().inteiro(parsis::Coluna::JUROS_DIAS_ATRAZO), false);
        // One value per caption, in the same order. Trimming the address line removes the
        // separators left at the ends, so a client with no address gives an empty box. Days late
        // appear only from 1 upward; zero or less is left blank.
        const QString v[] = {texto("NOME_CLIENTE"),
                             (texto("CEP_CLIENTE") + QLatin1Char(' ') + texto("CIDADE_CLIENTE") + QLatin1Char(' ')
                              + texto("ESTADO_CLIENTE"))
                                 .trimmed(),
                             texto("DOCUMENTO"),
                             texto("NUMERO"),
                             texto("SEQ"),
                             dataHistoricoTela(data("EMISSAO")),
                             dataHistoricoTela(t.vencimento),
                             texto("REFERENCIA"),
                             texto("NUMERO_BOLETO"),
                             texto("NUMERO_BORDERO"),
                             texto("NOME_BANCO"),
                             texto("SITUACAO"),
                             texto("NOME_INSTITUICAO"),
                             FormatarValorReceber(valor("TAXA_JUROS_MENSAL_INSTITUICAO")),
                             texto("NOME_VENDEDOR"),
                             FormatarValorReceber(valor("VALOR")),
                             FormatarValorReceber(valor("VALOR_DESPESA")),
                             FormatarValorReceber(valor("VALOR_RECEBIDO")),
                             FormatarValorReceber(valor("JUROS_RECEBIDO")),
                             FormatarValorReceber(valor("DESCONTO_CONCEDIDO")),
                             FormatarValorReceber(valor("JUROS_PENDENTES")),
                             FormatarValorReceber(t.saldo),
                             j.diasAtraso >= 1 ? QString::number(j.diasAtraso) : QString(),
                             FormatarValorReceber(t.taxaJurosMensal),
                             FormatarValorReceber(j.juros),
                             FormatarValorReceber(j.saldoAtual)};
        // The bound comes from the captions, not from v, so a caption added without its value
        // would read past the end of the array.
        for (int i = 0; i < campos_.size(); ++i)
            campos_[i].second->setText(v[i]);
    }
    // Results are read by position, so the selected columns must follow the headings of
    // dbit_receber. Position also separates the two columns both called DESCRICAO, the account's
    // and the payment form's.
    db::Query l(tr, QStringLiteral("SELECT I.ITEM, I.DATA, I.VALOR, I.JUROS_RECEBIDO, I.DESCONTO_CONCEDIDO, I.CONTA, "
                                   "C.DESCRICAO, I.FORMA_PAGAMENTO, FP.DESCRICAO FROM IT_RECEBER I LEFT JOIN CONTA C ON "
                                   "C.EMPRESA = I.EMPRESA AND C.CADASTRO = I.CONTA LEFT JOIN FORMA_PAGAMENTO FP ON "
                                   "FP.EMPRESA = I.EMPRESA AND FP.CADASTRO = I.FORMA_PAGAMENTO WHERE I.EMPRESA = "
                                   ":EMPRESA AND I.DOCUMENTO = :DOCUMENTO AND I.CLIENTE = :CLIENTE AND I.NUMERO = "
                                   ":NUMERO AND I.SERIE = :SERIE AND I.SEQ = :SEQ ORDER BY I.ITEM"));
    // The cheques of both link tables, each once.
    db::Query c(tr, QStringLiteral(
                        "SELECT CH.BANCO, B.NOME, CH.VENCIMENTO, CH.NUMERO_CHEQUE, CH.VALOR, CH.TITULAR, CH.STATUS FROM "
                        "CHEQUE_RECEBIDO CH LEFT JOIN BANCO B ON B.CADASTRO = CH.BANCO WHERE CH.EMPRESA = :EMPRESA AND "
                        "(CH.NUMERO IN (SELECT X.CHEQUE_RECEBIDO FROM IT_CHEQUE_RECEBIDO X WHERE X.EMPRESA = :EMPRESA "
                        "AND X.DOCUMENTO = :DOCUMENTO AND X.CLIENTE = :CLIENTE AND X.NUMERO = :NUMERO AND X.SERIE = "
                        ":SERIE AND X.SEQ = :SEQ) OR CH.NUMERO IN (SELECT Y.CHEQUE_RECEBIDO FROM "
                        "IT_RECEBER_CHEQUE_RECEBIDO Y WHERE Y.EMPRESA = :EMPRESA AND Y.DOCUMENTO = :DOCUMENTO AND "
                        "Y.CLIENTE = :CLIENTE AND Y.NUMERO = :NUMERO AND Y.SERIE = :SERIE AND Y.SEQ = :SEQ)) ORDER BY "
                        "CH.NUMERO"));
    // Payments and cheques share one loop, as both take the same six key parameters and fill a
    // grid column by column. The set holds the zero-based positions of date columns: 1 for the
    // payment's DATA, 2 for the cheque's VENCIMENTO. Reordering either SELECT means updating its
    // set as well as the headings.
    for (auto [consulta, g, colunasData] : {std::tuple{&l, dbit_receber, QSet<int>{1}},
                                            std::tuple{&c, dbcheque_recebido, QSet<int>{2}}}) {
        consulta->setInt("EMPRESA", EmpresaAtual);
        consulta->setString("DOCUMENTO", chave.documento);
        consulta->setInt("CLIENTE", chave.cliente);
        consulta->setInt("NUMERO", chave.numero);
        consulta->setInt("SERIE", chave.serie);
        consulta->setInt("SEQ", chave.seq);
        consulta->open();
        int linha = 0;
        for (consulta->first(); !consulta->eof(); consulta->next(), ++linha) {
            // The grid grows one row at a time, before its cells are set, so the row count ends
            // equal to the number of records read.
            g->setRowCount(linha + 1);
            for (int col = 0; col < g->columnCount(); ++col) {
                const db::Field f = consulta->field(col);
                QString s;
                // A null leaves the text empty, so a missing amount is not shown as if it were a
                // number.
                if (!f.isNull()) {
                    // Dates are recognised by position and tested first; after that, any Double is
                    // formatted as an amount and everything else is shown as plain text. A new
                    // date column left out of the set would fall through to the plain text branch.
                    if (colunasData.contains(col))
                        s = dataHistoricoTela(f.asDate());
                    else if (f.type() == db::FieldType::Double)
                        s = FormatarValorReceber(f.asDouble());
                    else
                        s = f.asString();
                }
                celulaHistorico(g, linha, col, s);
            }
        }
    }
    // Runs on the same transaction as the queries above, so it has to come before the commit.
    PreencherOcorrenciasReceber(tr, chave, dbocorrencia, true);
    tr.commit();
}

// Finds a header box by its exact caption, for example "Saldo Título" for the stored balance and
// "Saldo Atual" for the one with interest. The match is case-sensitive, and an unknown caption
// gives nullptr, which callers must check. The box belongs to the screen, so the pointer is valid
// only while the screen exists.
QLineEdit* Tfrmcons_historico_cliente_contas_receber::campo(const QString& rotulo) const
{
    for (const auto& [r, e] : campos_)
        if (r == rotulo)
            return e;
    return nullptr;
}
