/*
 * Lets the user split a payable document into cash, instalments, company cheques and customers'
 * cheques, and saves the split in one operation. The three kinds of rows live in memory tables
 * whose setters and post hooks do the checking, while the grids edit those tables through their
 * models. Leaving a row posts it, which runs its checks and then refreshes the totals. Saving
 * first stores the rows still being typed, builds a request from the stored rows, has it checked
 * and only then writes to the database. A document that already has titles goes to another dialog
 * instead, and this screen closes.
 */
#include "payables/umov_contas_pagar_condicao_pagamento.h"
#include "platform/ui/screen.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "payables/operacao_pagar.h"
#include "payables/umov_contas_pagar_condicao_pagamento_vencimentos_carteira.h"
#include "receivables/campos_receber.h"
#include "receivables/umov_contas_receber_condicao_pagamento.h"
#include "services/funcoes_negocio.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "treasury/cheques_emitidos.h"
#include "treasury/cheques_recebidos.h"
#include "treasury/ucons_cheque_recebido.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/table_model.h"
#include "platform/ui/data_controls.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The leading zero turns an empty field into 0, while letters, a minus sign or an overflow fail
// the conversion and give 0 too. No caller therefore sees a negative number.
int inteiroCampoCondicao(const QLineEdit* e) { return (QStringLiteral("0") + e->text().trimmed()).toInt(); }
double valorCampoCondicao(QLineEdit* e) { return ui::typedNumber(e); }
// An empty or half-filled date gives an invalid QDate, which the callers test with isValid or
// isNull.
QDate dataCampoCondicao(const QLineEdit* e) { return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy")); }
QString textoDataCondicao(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
QString textoValorCondicao(double v) { return os::formatNumber(v, 2); }

// A new instalment row nothing was typed into.
bool parcelaIntocada(db::MemoryTable& t)
{
    // SEQ and EMISSAO are left out of the test because onNewRecord fills them before anything is
    // typed.
    return t.state() == db::DatasetState::Insert && t.field(QStringLiteral("VENCIMENTO")).isNull()
           && os::roundMoney(t.field(QStringLiteral("VALOR")).asDouble()) == 0;
}

// The one text column of a register's row by its code (none for 0 or less).
std::optional<QString> textoCadastroCondicao(const QString& sql, int codigo)
{
    // No value means there is no such row, while a row whose text is empty still counts as found.
    // Callers use the result as an existence test as well as for the text.
    if (codigo <= 0)
        return std::nullopt;
    db::Transaction tr(dm->Interbase);
    db::Query q(tr, sql);
    // The bank query has no company parameter, so it is bound only when the SQL names it.
    if (sql.contains(QLatin1String(":EMPRESA")))
        q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", codigo);
    q.open();
    std::optional<QString> r;
    if (!q.isEmpty())
        r = q.field(0).asString();
    tr.commit();
    return r;
}

// Serves throughout the screen as the test for whether an account exists in the current company.
// It reads the database in its own short transaction on each call with a code above zero, so a
// newly registered account is found at once.
std::optional<QString> descricaoContaCondicao(int conta)
{
    return textoCadastroCondicao(QStringLiteral("SELECT DESCRICAO FROM CONTA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"),
                                 conta);
}

// The stored rows' values, the current row left where it is.
double totalTabelaCondicao(const db::MemoryTable& t)
{
    // Null values are passed over, and the sum is rounded once at the end so that residues of
    // binary fractions do not reach the totals.
    double total = 0;
    const int valor = t.fieldIndex(QStringLiteral("VALOR"));
    for (int i = 0; i < t.recordCount(); ++i)
        if (const db::Field f = t.fieldAt(i, valor); !f.isNull())
            total += f.asDouble();
    return os::roundMoney(total);
}

// Turns a null cell into 0, which the lookups above treat as no code without going to the
// database.
int inteiroOuZero(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }

std::optional<QString> nomeBancoCondicao(int banco)
{
    return textoCadastroCondicao(QStringLiteral("SELECT NOME FROM BANCO WHERE CADASTRO = :CADASTRO"), banco);
}

// A customer's cheque as the passed-on list shows it.
struct ChequeRecebidoCondicao {
    // Zero stands for a bank or cheque number that is null in the database. status is read along
    // with the rest but not filtered on, so whoever needs a pending cheque has to test it.
    int numero = 0;
    int banco = 0;
    QString nomeBanco, agencia, numeroConta;
    int numeroCheque = 0;
    double valor = 0;
    QString titular, status;
};

// By internal number (numero > 0) or by bank, branch, account and number.
std::optional<ChequeRecebidoCondicao> lerChequeRecebidoCondicao(int numero, int banco = 0, const QString& agencia = {},
                                                                const QString& numeroConta = {}, int numeroCheque = 0)
{
    // The SQL and its parameters follow the same choice, so a change to one branch needs the same
    // change in the other. Both forms are limited to the current company. Searching by bank,
    // agency, account and cheque number may match several rows; they are ordered by internal
    // number and the first is read, so of 12 and 40 the result is 12.
    db::Transaction tr(dm->Interbase);
    db::Query q(tr, QStringLiteral("SELECT C.NUMERO, C.BANCO, B.NOME NOME_BANCO, C.AGENCIA, C.NUMERO_CONTA, C.NUMERO_CHEQUE, "
                                   "C.VALOR, C.TITULAR, C.STATUS FROM CHEQUE_RECEBIDO C LEFT JOIN BANCO B ON B.CADASTRO = "
                                   "C.BANCO WHERE C.EMPRESA = :EMPRESA AND ")
                        + (numero > 0 ? QStringLiteral("C.NUMERO = :NUMERO")
                                      : QStringLiteral("C.BANCO = :BANCO AND C.AGENCIA = :AGENCIA AND C.NUMERO_CONTA = "
                                                       ":NUMERO_CONTA AND C.NUMERO_CHEQUE = :NUMERO_CHEQUE ORDER BY C.NUMERO")));
    q.setInt("EMPRESA", EmpresaAtual);
    if (numero > 0) {
        q.setInt("NUMERO", numero);
    } else {
        q.setInt("BANCO", banco);
        q.setString("AGENCIA", agencia);
        q.setString("NUMERO_CONTA", numeroConta);
        q.setInt("NUMERO_CHEQUE", numeroCheque);
    }
    q.open();
    std::optional<ChequeRecebidoCondicao> r;
    if (!q.isEmpty())
        r = ChequeRecebidoCondicao{q.field("NUMERO").asInt(),       inteiroOuZero(q.field("BANCO").value()),
                                   q.field("NOME_BANCO").asString(), q.field("AGENCIA").asString(),
                                   q.field("NUMERO_CONTA").asString(), inteiroOuZero(q.field("NUMERO_CHEQUE").value()),
                                   os::roundMoney(q.field("VALOR").asDouble()), q.field("TITULAR").asString(),
                                   q.field("STATUS").asString()};
    tr.commit();
    return r;
}

// Turns a lookup that returned no code into an empty text, which the cell buttons take as nothing
// chosen.
QString codigoEscolhido(int codigo) { return codigo > 0 ? QString::number(codigo) : QString(); }

} // namespace

void AbrirCondicaoPagamentoPagar(const DocumentoTitulosPagar& documento, QWidget* pai)
{
    // Created before the screen, whose constructor replaces TituloTelaAtiva, so the guard is given
    // the opener's title. It is also destroyed after the screen.
    RestaurarTelaAtiva restaurar{TituloTelaAtiva};
    Tfrmmov_contas_pagar_condicao_pagamento tela(documento, pai);
    ui::dialogService().execDialog(tela);
}

// Builds the screen in an order that matters: the tables get their fields and hooks first, then
// the pages and grids are built on them, and the connections come last. Nothing about the
// document's titles is read here; that waits for screenShown.
Tfrmmov_contas_pagar_condicao_pagamento::Tfrmmov_contas_pagar_condicao_pagamento(const DocumentoTitulosPagar& documento,
                                                                                 QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_contas_pagar_condicao_pagamento"), parent), documento_(documento)
{
    setObjectName(QStringLiteral("frmmov_contas_pagar_condicao_pagamento"));
    setWindowTitle(QStringLiteral("Condição de Pagamento..."));
    // Part of the screen that opened it: no access check of its own.
    setChecksAccess(false);
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();

    // btngerar_a_prazoClick appends its rows by position, so the order of these fields must match
    // the values it passes.
    tbpagar.addField(QStringLiteral("SEQ"), db::FieldType::Integer);
    tbpagar.addField(QStringLiteral("EMISSAO"), db::FieldType::Date);
    tbpagar.addField(QStringLiteral("VENCIMENTO"), db::FieldType::Date);
    tbpagar.addField(QStringLiteral("DIAS"), db::FieldType::Integer);
    tbpagar.addField(QStringLiteral("VALOR"), db::FieldType::Double);
    tbpagar.open();
    // The same holds for the generated company cheques: appendRecord takes account, description,
    // number, due date, value and note in this order.
    tbcheque_emitido.addField(QStringLiteral("CONTA"), db::FieldType::Integer);
    tbcheque_emitido.addField(QStringLiteral("DESCRICAO_CONTA"), db::FieldType::VarChar, 50);
    tbcheque_emitido.addField(QStringLiteral("NUMERO_CHEQUE"), db::FieldType::Integer);
    tbcheque_emitido.addField(QStringLiteral("VENCIMENTO"), db::FieldType::Date);
    tbcheque_emitido.addField(QStringLiteral("VALOR"), db::FieldType::Double);
    tbcheque_emitido.addField(QStringLiteral("OBSERVACAO"), db::FieldType::VarChar, 50);
    tbcheque_emitido.open();
    tbcheque_recebido.addField(QStringLiteral("NUMERO"), db::FieldType::Integer);
    tbcheque_recebido.addField(QStringLiteral("BANCO"), db::FieldType::Integer);
    tbcheque_recebido.addField(QStringLiteral("NOME_BANCO"), db::FieldType::VarChar, 50);
    tbcheque_recebido.addField(QStringLiteral("AGENCIA"), db::FieldType::VarChar, 10);
    tbcheque_recebido.addField(QStringLiteral("NUMERO_CONTA"), db::FieldType::VarChar, 15);
    tbcheque_recebido.addField(QStringLiteral("NUMERO_CHEQUE"), db::FieldType::Integer);
    tbcheque_recebido.addField(QStringLiteral("VALOR"), db::FieldType::Double);
    tbcheque_recebido.addField(QStringLiteral("TITULAR"), db::FieldType::VarChar, 50);
    tbcheque_recebido.open();

    // The instalment rows: a due date gives the days and the days the due
    // date; a row that misses one of them, or a value, is refused.
    tbpagar.setUnreadableMessage(QStringLiteral("VENCIMENTO"),
                                 QStringLiteral("Data do Vencimento do Título não informado ou inválido. Verifique...%1"));
    // Returns the date to store, or null to leave the cell empty. Issued on the 10th and due on
    // the 25th, the row gets 15 in DIAS. A refused date clears DIAS as well, so the row does not
    // keep a count that belongs to another date.
    tbpagar.setValueSetter(QStringLiteral("VENCIMENTO"), [this](db::Field, const db::Typed& t) -> QVariant {
        const QDate d = t.date();
        const QDate emissao = tbpagar.field(QStringLiteral("EMISSAO")).asDate();
        if (!d.isValid()) {
            tbpagar.field(QStringLiteral("DIAS")).setNull();
            return {};
        }
        // With the box ticked the issue date follows the due date, so there is no earlier date to
        // refuse and the days come out as 0.
        if (cbvencimento_emissao->isChecked())
            tbpagar.field(QStringLiteral("EMISSAO")).setDate(d);
        else if (d < emissao) {
            MensagemAtencao(QStringLiteral("Data de Vencimento não pode ser menor que data de Emissão. Verifique"));
            tbpagar.field(QStringLiteral("DIAS")).setNull();
            return {};
        }
        // EMISSAO is read again here because the lines above may just have changed it; the local
        // emissao would give the old count.
        tbpagar.field(QStringLiteral("DIAS")).setInt(static_cast<int>(tbpagar.field(QStringLiteral("EMISSAO")).asDate().daysTo(d)));
        return d;
    });
    // The counterpart of the setter above: typed days move the due date, so 30 days on a title
    // issued on the 1st of a month of 31 days make it due on the 31st. While the box is ticked the
    // days are fixed and the cell keeps its value.
    tbpagar.setTextSetter(QStringLiteral("DIAS"), [this](db::Field, const QString& texto) -> QVariant {
        if (cbvencimento_emissao->isChecked())
            return tbpagar.field(QStringLiteral("DIAS")).value();
        bool ok = false;
        const int dias = texto.trimmed().toInt(&ok);
        // A text that is not a whole number puts the station's date in the due date and leaves the
        // days empty.
        if (!ok) {
            tbpagar.field(QStringLiteral("VENCIMENTO")).setDate(HojeEstacao());
            return {};
        }
        tbpagar.field(QStringLiteral("VENCIMENTO")).setDate(tbpagar.field(QStringLiteral("EMISSAO")).asDate().addDays(dias));
        return dias;
    });
    // Each check relies on MensagemAtencao with true not returning: the exception breaks off the
    // post. guardarParcelaDigitada catches it and drops the change. The null tests come first
    // because the date comparison needs both dates.
    tbpagar.beforePost = [](db::RecordSet& r) {
        const db::Field emissao = r.field(QStringLiteral("EMISSAO")), vencimento = r.field(QStringLiteral("VENCIMENTO"));
        if (emissao.isNull())
            MensagemAtencao(QStringLiteral("Data da Emissão do Título não Informado. Verifique..."), true);
        if (vencimento.isNull())
            MensagemAtencao(QStringLiteral("Data do Vencimento do Título não Informado. Verifique..."), true);
        if (emissao.asDate() > vencimento.asDate())
            MensagemAtencao(QStringLiteral("A data de vencimento não pode ser menor que a data de emissão do "
                                           "documento. Verifique..."),
                            true);
        // The value is rounded before the test, so an amount below half a cent counts as missing.
        if (r.field(QStringLiteral("VALOR")).isNull() || os::roundMoney(r.field(QStringLiteral("VALOR")).asDouble()) <= 0)
            MensagemAtencao(QStringLiteral("Valor do Título não Informado. Verifique..."), true);
    };
    tbpagar.afterPost = [this](db::RecordSet&) { atualizarTotais(); };
    // A row typed by hand follows the last Parcela, issued on the document's date.
    tbpagar.onNewRecord = [this](db::RecordSet& r) {
        // The highest number is searched instead of counting rows, because deletions leave gaps:
        // with 1 and 3 left, the next row is 4, where a count would give a second 3.
        int ultima = 0;
        const int seq = tbpagar.fieldIndex(QStringLiteral("SEQ"));
        for (int i = 0; i < tbpagar.recordCount(); ++i)
            ultima = qMax(ultima, tbpagar.fieldAt(i, seq).asInt());
        r.field(QStringLiteral("SEQ")).setInt(ultima + 1);
        r.field(QStringLiteral("EMISSAO")).setDate(documento_.emissao);
    };

    auto* raiz = new QVBoxLayout(this);
    pgcondicao = new QTabWidget(this);
    pgcondicao->setObjectName(QStringLiteral("pgcondicao"));
    raiz->addWidget(pgcondicao);
    auto campo = [this](QWidget* pai, const QString& nome, int largura, bool leitura = false) {
        auto* e = CampoDialogoReceber(this, pai, nome, largura, leitura);
        return e;
    };
    // The captured helper needs the mask so that a date reads as dd/MM/yyyy; an untouched field
    // then still holds the slashes, which dataCampoCondicao reads as no date.
    auto data = [&](QWidget* pai, const QString& nome) {
        auto* e = campo(pai, nome, 100);
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        return e;
    };
    // Builds a view and its model as a pair, with the view owning the model. The table is held by
    // reference and has to outlive both, which it does as a member of the screen.
    auto grade = [this](QWidget* pai, const QString& nome, db::MemoryTable& tabela, const QList<ui::ColumnSpec>& colunas,
                        bool editavel) {
        auto* v = new QTableView(pai);
        v->setObjectName(nome);
        auto* m = new ui::DataTableModel(tabela, v);
        m->setColumns(colunas);
        m->setEditable(editavel);
        m->setupView(v);
        if (!editavel)
            v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        else
            v->setSelectionBehavior(QAbstractItemView::SelectItems); // the cell being typed shows
        // Grid keys such as Insert, Delete and Down reach this screen's eventFilter through this
        // filter. Mouse presses go to the viewport, which is covered separately in
        // colunaPesquisaCheque.
        v->installEventFilter(this);
        return std::pair{v, m};
    };

    // ---- Cash and instalments
    auto* pagina1 = new QWidget(pgcondicao);
    auto* l1 = new QVBoxLayout(pagina1);
    auto* caixaDinheiro = new QGroupBox(QStringLiteral(" Pagamento em Dinheiro "), pagina1);
    auto* fd = new QGridLayout(caixaDinheiro);
    edtconta_dinheiro = campo(caixaDinheiro, QStringLiteral("edtconta_dinheiro"), 70);
    edtdescricao_conta_dinheiro = campo(caixaDinheiro, QStringLiteral("edtdescricao_conta_dinheiro"), 330, true);
    edtvalor_dinheiro = campo(caixaDinheiro, QStringLiteral("edtvalor_dinheiro"), 120);
    ui::takesTypedNumber(edtvalor_dinheiro, QStringLiteral("Valor"),
                         QStringLiteral("Valor do Pagamento em Dinheiro não Informado ou Inválido. Verifique..."));
    edtdata_pagamento = data(caixaDinheiro, QStringLiteral("edtdata_pagamento"));
    fd->addWidget(new QLabel(QStringLiteral("Conta / Descrição da Conta Bancária / Caixa"), caixaDinheiro), 0, 0, 1, 2);
    fd->addWidget(new QLabel(QStringLiteral("Valor"), caixaDinheiro), 0, 2);
    fd->addWidget(new QLabel(QStringLiteral("Data Pagto."), caixaDinheiro), 0, 3);
    fd->addWidget(edtconta_dinheiro, 1, 0);
    fd->addWidget(edtdescricao_conta_dinheiro, 1, 1);
    fd->addWidget(edtvalor_dinheiro, 1, 2);
    fd->addWidget(edtdata_pagamento, 1, 3);
    l1->addWidget(caixaDinheiro);
    auto* caixaPrazo = new QGroupBox(QStringLiteral(" Pagamento a Prazo "), pagina1);
    auto* lp = new QVBoxLayout(caixaPrazo);
    auto* fp = new QGridLayout();
    edtvencimento_a_prazo = data(caixaPrazo, QStringLiteral("edtvencimento_a_prazo"));
    edtparcelas_a_prazo = campo(caixaPrazo, QStringLiteral("edtparcelas_a_prazo"), 60);
    edtvalor_parcela_a_prazo = campo(caixaPrazo, QStringLiteral("edtvalor_parcela_a_prazo"), 120);
    ui::takesTypedNumber(edtvalor_parcela_a_prazo, QStringLiteral("Valor Parcela"));
    edttotal_a_prazo_01 = campo(caixaPrazo, QStringLiteral("edttotal_a_prazo_01"), 120, true);
    btngerar_a_prazo = new QPushButton(QStringLiteral("Gerar"), caixaPrazo);
    btngerar_a_prazo->setObjectName(QStringLiteral("btngerar_a_prazo"));
    btngerar_a_prazo->setAutoDefault(false);
    const QStringList rotulosPrazo = {QStringLiteral("Vencto 1º Parc."), QStringLiteral("Parcelas"),
                                      QStringLiteral("Valor Parcela"), QStringLiteral("Total")};
    for (int i = 0; i < rotulosPrazo.size(); ++i)
        fp->addWidget(new QLabel(rotulosPrazo[i], caixaPrazo), 0, i);
    fp->addWidget(edtvencimento_a_prazo, 1, 0);
    fp->addWidget(edtparcelas_a_prazo, 1, 1);
    fp->addWidget(edtvalor_parcela_a_prazo, 1, 2);
    fp->addWidget(edttotal_a_prazo_01, 1, 3);
    fp->addWidget(btngerar_a_prazo, 1, 4);
    lp->addLayout(fp);
    cbvencimento_emissao = new QCheckBox(QStringLiteral("Utilizar data de Vencimento como Emissão"), caixaPrazo);
    cbvencimento_emissao->setObjectName(QStringLiteral("cbvencimento_emissao"));
    lp->addWidget(cbvencimento_emissao);
    const QString valor = QStringLiteral(",0.00"), valorEdicao = QStringLiteral("0.00");
    // The number and the issue date are read-only because the new-record hook and the due-date
    // setter supply them. novaParcela places the cursor on column 2, so VENCIMENTO has to stay
    // third.
    std::tie(dbvencimento_a_prazo, modeloPagar_) =
        grade(caixaPrazo, QStringLiteral("dbvencimento_a_prazo"), tbpagar,
              {{QStringLiteral("SEQ"), QStringLiteral("Parcela"), 60, {}, {}, {}, {}, true},
               {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 90, {}, {}, {}, {}, true},
               {QStringLiteral("VENCIMENTO"), QStringLiteral("Vencto"), 90},
               {QStringLiteral("DIAS"), QStringLiteral("Dias"), 60},
               {QStringLiteral("VALOR"), QStringLiteral("Valor"), 110, {}, valor, valorEdicao}},
              true);
    lp->addWidget(dbvencimento_a_prazo);
    modeloPagar_->setEditable(true);
    // Entering the value cell is what triggers the proposal, so the user moves from the days to a
    // value already filled in.
    connect(dbvencimento_a_prazo->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual, const QModelIndex& anterior) {
                if (atual.isValid() && atual != anterior
                    && modeloPagar_->column(atual.column()).field == QLatin1String("VALOR"))
                    proporValorParcela();
            });
    l1->addWidget(caixaPrazo);
    auto* totais = new QFormLayout();
    edttotal_a_pagar = campo(pagina1, QStringLiteral("edttotal_a_pagar"), 140, true);
    edttotal_origem = campo(pagina1, QStringLiteral("edttotal_origem"), 140, true);
    totais->addRow(QStringLiteral("T.O.T.A.L. ==>"), edttotal_a_pagar);
    totais->addRow(QStringLiteral("T.O.T.A.L.  O.R.I.G.E.M. ==>"), edttotal_origem);
    l1->addLayout(totais);
    pgcondicao->addTab(pagina1, QStringLiteral("Pagamento em Dinheiro / A Prazo "));

    // ---- Company cheques
    auto* pagina2 = new QWidget(pgcondicao);
    auto* l2 = new QVBoxLayout(pagina2);
    auto* fe = new QGridLayout();
    edtconta_cheque_emitido = campo(pagina2, QStringLiteral("edtconta_cheque_emitido"), 70);
    edtdescricao_conta_cheque_emitido = campo(pagina2, QStringLiteral("edtdescricao_conta_cheque_emitido"), 280, true);
    edtnumero_cheque_emitido = campo(pagina2, QStringLiteral("edtnumero_cheque_emitido"), 90);
    edtvencimento_cheque_emitido = data(pagina2, QStringLiteral("edtvencimento_cheque_emitido"));
    edtparcelas_cheque_emitido = campo(pagina2, QStringLiteral("edtparcelas_cheque_emitido"), 60);
    edtvalor_parcela_cheque_emitido = campo(pagina2, QStringLiteral("edtvalor_parcela_cheque_emitido"), 110);
    ui::takesTypedNumber(edtvalor_parcela_cheque_emitido, QStringLiteral("Valor dos Cheques"));
    btngerar_cheque_emitido = new QPushButton(QStringLiteral("Gerar"), pagina2);
    btngerar_cheque_emitido->setObjectName(QStringLiteral("btngerar_cheque_emitido"));
    btngerar_cheque_emitido->setAutoDefault(false);
    const QStringList rotulosEmitido = {QStringLiteral("Conta"), QStringLiteral("Descrição da Conta Bancária"),
                                        QStringLiteral("Nº Inic.Cheque"), QStringLiteral("Vencto 1º CH"),
                                        QStringLiteral("Qtde Cheques"), QStringLiteral("Valor Cheque")};
    for (int i = 0; i < rotulosEmitido.size(); ++i)
        fe->addWidget(new QLabel(rotulosEmitido[i], pagina2), 0, i);
    int coluna = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{edtconta_cheque_emitido, edtdescricao_conta_cheque_emitido,
                                                      edtnumero_cheque_emitido, edtvencimento_cheque_emitido,
                                                      edtparcelas_cheque_emitido, edtvalor_parcela_cheque_emitido,
                                                      btngerar_cheque_emitido})
        fe->addWidget(w, 1, coluna++);
    l2->addLayout(fe);
    // CONTA has to stay at index 0, the column prepararChequesEmitidos gives its lookup button.
    // The description is read-only and is written by the account's setter.
    std::tie(dbcheque_emitido, modeloEmitidos_) =
        grade(pagina2, QStringLiteral("dbcheque_emitido"), tbcheque_emitido,
              {{QStringLiteral("CONTA"), QStringLiteral("Código"), 60},
               {QStringLiteral("DESCRICAO_CONTA"), QStringLiteral("Descrição da Conta Bancária"), 220, {}, {}, {}, {}, true},
               {QStringLiteral("NUMERO_CHEQUE"), QStringLiteral("Nº Cheque"), 80},
               {QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento"), 90},
               {QStringLiteral("VALOR"), QStringLiteral("Valor"), 110, {}, valor, valorEdicao},
               {QStringLiteral("OBSERVACAO"), QStringLiteral("Observações"), 220, {}, {}, {}, {}, false,
                ui::CharCase::Upper}},
              true);
    l2->addWidget(dbcheque_emitido);
    auto* fe2 = new QFormLayout();
    edtdata_baixa_empresa = data(pagina2, QStringLiteral("edtdata_baixa_empresa"));
    edttotal_cheque_emitido = campo(pagina2, QStringLiteral("edttotal_cheque_emitido"), 140, true);
    fe2->addRow(QStringLiteral("Data Baixa =>"), edtdata_baixa_empresa);
    fe2->addRow(QStringLiteral("Total"), edttotal_cheque_emitido);
    l2->addLayout(fe2);
    pgcondicao->addTab(pagina2, QStringLiteral(" Pagamento c/ Cheque Empresa"));

    // ---- Customers' cheques
    auto* pagina3 = new QWidget(pgcondicao);
    auto* l3 = new QVBoxLayout(pagina3);
    // BANCO has to stay at index 1 for the same reason in prepararChequesRecebidos. The value and
    // holder cannot be typed, since they come from the stored cheque.
    std::tie(dbcheque_recebido, modeloRecebidos_) =
        grade(pagina3, QStringLiteral("dbcheque_recebido"), tbcheque_recebido,
              {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 60},
               {QStringLiteral("BANCO"), QStringLiteral("Banco"), 50},
               {QStringLiteral("NOME_BANCO"), QStringLiteral("Nome do Banco"), 120, {}, {}, {}, {}, true},
               {QStringLiteral("AGENCIA"), QStringLiteral("Agência"), 60},
               {QStringLiteral("NUMERO_CONTA"), QStringLiteral("Nº Conta"), 90},
               {QStringLiteral("NUMERO_CHEQUE"), QStringLiteral("Nº Cheque"), 80},
               {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100, {}, valor, valorEdicao, {}, true},
               {QStringLiteral("TITULAR"), QStringLiteral("Razão Social / Nome do Títular"), 240, {}, {}, {}, {}, true}},
              true);
    l3->addWidget(dbcheque_recebido);
    auto* fr2 = new QFormLayout();
    edtdata_baixa = data(pagina3, QStringLiteral("edtdata_baixa"));
    edttotal_cheque_recebido = campo(pagina3, QStringLiteral("edttotal_cheque_recebido"), 140, true);
    fr2->addRow(QStringLiteral("Data Baixa =>"), edtdata_baixa);
    fr2->addRow(QStringLiteral("Total"), edttotal_cheque_recebido);
    l3->addLayout(fr2);
    pgcondicao->addTab(pagina3, QStringLiteral(" Pagamento c/ Cheque Terceiros "));

    for (QLineEdit* e : {edtvalor_dinheiro, edtvalor_parcela_a_prazo, edttotal_a_prazo_01, edttotal_a_pagar,
                         edttotal_origem, edtvalor_parcela_cheque_emitido, edttotal_cheque_emitido,
                         edttotal_cheque_recebido})
        e->setAlignment(Qt::AlignRight);

    auto* botoes = new QHBoxLayout();
    botoes->addStretch(1);
    const auto lista = BotoesReceber(this, botoes,
                                     {{QStringLiteral("Gravar"), QStringLiteral("btngravar")},
                                      {QStringLiteral("Limpar"), QStringLiteral("btnlimpar")},
                                      {QStringLiteral("Sair"), QStringLiteral("btnsair")}});
    // Taken by position, so the order of the list above decides which button is which.
    btngravar = lista[0];
    btnlimpar = lista[1];
    btnsair = lista[2];
    raiz->addLayout(botoes);

    connect(btngravar, &QPushButton::clicked, this, [this] { btngravarClick(); });
    // F10 saves from anywhere, as on the screens that open the dialog.
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { btngravarClick(); }, nullptr, Qt::Key_F10, false, true});
    connect(btnlimpar, &QPushButton::clicked, this, [this] { btnlimparClick(); });
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    connect(btngerar_a_prazo, &QPushButton::clicked, this, [this] { btngerar_a_prazoClick(); });
    connect(btngerar_cheque_emitido, &QPushButton::clicked, this, [this] { btngerar_cheque_emitidoClick(); });
    connect(edtconta_dinheiro, &QLineEdit::editingFinished, this, [this] { edtconta_dinheiroExit(); });
    // Money typed shows as money once the field is left.
    for (QLineEdit* e : {edtvalor_dinheiro, edtvalor_parcela_a_prazo, edtvalor_parcela_cheque_emitido})
        connect(e, &QLineEdit::editingFinished, this, [e] {
            if (!e->text().trimmed().isEmpty())
                e->setText(textoValorCondicao(valorCampoCondicao(e)));
        });
    // Connected after the formatting above: Qt runs slots in the order they were connected, so the
    // totals read the text already written as money.
    connect(edtvalor_dinheiro, &QLineEdit::editingFinished, this, [this] { atualizarTotais(); });
    // The count and the value share one handler, since the total is their product and either may
    // be typed first.
    connect(edtparcelas_a_prazo, &QLineEdit::editingFinished, this, [this] { edtparcelas_a_prazoExit(); });
    connect(edtvalor_parcela_a_prazo, &QLineEdit::editingFinished, this, [this] { edtparcelas_a_prazoExit(); });
    connect(edtconta_cheque_emitido, &QLineEdit::editingFinished, this, [this] { edtconta_cheque_emitidoExit(); });
    // These two need the tables, the grids, their models and the settlement date fields to exist,
    // so they come after the pages.
    prepararChequesEmitidos();
    prepararChequesRecebidos();
    for (const int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        // Enter in a cheque grid, in a cell or its open editor: the next column.
        for (QTableView* g : {dbcheque_emitido, dbcheque_recebido})
            declareAction(QStringLiteral("%1_enter%2").arg(g->objectName()).arg(tecla),
                          {[this, g](ui::Trigger) { enterGradeCheque(g); }, nullptr, tecla, false, false, g});
        // Enter on the payment date: on to the instalments while cash does not
        // pay the whole document, else to "Gravar".
        declareAction(QStringLiteral("data_pagamento%1").arg(tecla),
                      {[this](ui::Trigger) {
                           // Both sides are rounded so that equal amounts compare equal. With a
                           // document of 100 and cash of 40 the focus goes to the first due date;
                           // with cash of 100 it goes to the save button.
                           if (os::roundMoney(valorCampoCondicao(edtvalor_dinheiro)) != os::roundMoney(documento_.valorDocumento))
                               edtvencimento_a_prazo->setFocus();
                           else
                               btngravar->setFocus();
                       },
                       nullptr, tecla, false, false, edtdata_pagamento});
    }
    // Connected after the pages are added, because adding the first page already changes the
    // current one. The customers' cheques page has no entry fields above its grid, so it opens in
    // the grid itself.
    connect(pgcondicao, &QTabWidget::currentChanged, this, [this](int pagina) {
        if (pagina == 2)
            entrarGradeCheque(dbcheque_recebido);
        else if (pagina >= 0 && pagina < 2)
            (pagina == 0 ? edtconta_dinheiro : edtconta_cheque_emitido)->setFocus();
    });
    resize(860, 600);
}

// Decides whether this screen is used at all. A document that already has titles opens the
// due-date dialog and then closes this one; otherwise the screen starts empty with the document's
// values.
void Tfrmmov_contas_pagar_condicao_pagamento::screenShown()
{
    QList<TituloPagar> existentes;
    {
        db::Transaction tr(dm->Interbase);
        existentes = TitulosDocumentoPagar(tr, documento_);
        // Kept for imprimirCheques, which writes the supplier as payee. The transaction ends
        // before a dialog opens, so none stays open while the user works.
        nomeFornecedor_ = NomeFornecedorPagar(tr, documento_.fornecedor);
        tr.commit();
    }
    if (!existentes.isEmpty()) {
        // The document's titles are only adjusted.
        Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira vencimentos(documento_, this);
        ui::dialogService().execDialog(vencimentos);
        TituloTelaAtiva = windowTitle();
        // The close is queued so that it runs from the event loop, after the handling of the show
        // has returned.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    btnlimparClick();
    // Read after the clearing, which leaves the focus on the cash account; done earlier, the
    // clearing would undo this choice of field.
    const QString padrao = ParsisEmpresaAtual().texto(parsis::Coluna::COND_PAGTO_PADRAO_VENCIMENTO);
    if (padrao == QLatin1String("A Prazo"))
        edtvencimento_a_prazo->setFocus();
}

// Brings the screen back to its starting state without touching the database. It clears each line
// edit it finds, read-only ones included, so the document's value and date have to be written
// afterwards.
void Tfrmmov_contas_pagar_condicao_pagamento::btnlimparClick()
{
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->clear();
    tbpagar.emptyTable();
    tbcheque_emitido.emptyTable();
    tbcheque_recebido.emptyTable();
    cbvencimento_emissao->setChecked(false);
    edttotal_origem->setText(textoValorCondicao(documento_.valorDocumento));
    edtdata_pagamento->setText(textoDataCondicao(documento_.emissao));
    // Needs the emptied tables and the cleared cash fields, and writes zeros into the totals that
    // the loop left blank.
    atualizarTotais();
    pgcondicao->setCurrentIndex(0);
    // Set here as well because the page handler does not run when the first page was already the
    // current one.
    edtconta_dinheiro->setFocus();
}

// Proposes the document's full value for a newly chosen account but keeps an amount typed for the
// same one. With a document of 500 and 200 typed, leaving the field again keeps 200, while another
// account brings back 500.
void Tfrmmov_contas_pagar_condicao_pagamento::edtconta_dinheiroExit()
{
    const auto descricao = descricaoContaCondicao(inteiroCampoCondicao(edtconta_dinheiro));
    if (!descricao) {
        // One not on file is refused where it was typed (F3 registers it).
        CodigoDigitadoNoCampo(edtconta_dinheiro, edtdescricao_conta_dinheiro, QStringLiteral("Conta"), std::nullopt);
        return;
    }
    // Compared before the description is overwritten below, as the old text is what shows that the
    // account changed. Two accounts with the same description count as unchanged here.
    if (edtdescricao_conta_dinheiro->text() != *descricao || valorCampoCondicao(edtvalor_dinheiro) == 0)
        edtvalor_dinheiro->setText(textoValorCondicao(documento_.valorDocumento));
    edtdescricao_conta_dinheiro->setText(*descricao);
    atualizarTotais();
}

// A missing account is passed on as no description, and CodigoDigitadoNoCampo deals with both
// outcomes.
void Tfrmmov_contas_pagar_condicao_pagamento::edtconta_cheque_emitidoExit()
{
    const auto descricao = descricaoContaCondicao(inteiroCampoCondicao(edtconta_cheque_emitido));
    CodigoDigitadoNoCampo(edtconta_cheque_emitido, edtdescricao_conta_cheque_emitido, QStringLiteral("Conta"),
                          descricao);
}

// Fills in the value and total from the number of instalments. A single one takes the document's
// full value, replacing what was typed. For more, a typed value stays and an empty one is proposed
// from the origin total and the cash. With 3 instalments of 33.33 the total shows 99.99; without a
// number it is blank.
void Tfrmmov_contas_pagar_condicao_pagamento::edtparcelas_a_prazoExit()
{
    const int parcelas = inteiroCampoCondicao(edtparcelas_a_prazo);
    if (parcelas == 1)
        edtvalor_parcela_a_prazo->setText(textoValorCondicao(documento_.valorDocumento));
    else if (valorCampoCondicao(edtvalor_parcela_a_prazo) == 0 && parcelas > 0)
        edtvalor_parcela_a_prazo->setText(
            textoValorCondicao(ValorParcelaProposto(valorCampoCondicao(edttotal_origem), valorCampoCondicao(edtvalor_dinheiro), parcelas)));
    edttotal_a_prazo_01->setText(parcelas > 0 ? textoValorCondicao(os::roundMoney(parcelas * valorCampoCondicao(edtvalor_parcela_a_prazo)))
                                              : QString());
}

// Recomputes the shown totals from the tables and the cash field. Cash counts only while its
// account exists, so an amount without a valid account adds nothing. The two cheque totals stand
// on their own pages and are not part of edttotal_a_pagar.
void Tfrmmov_contas_pagar_condicao_pagamento::atualizarTotais()
{
    const double dinheiro = descricaoContaCondicao(inteiroCampoCondicao(edtconta_dinheiro)) ? valorCampoCondicao(edtvalor_dinheiro) : 0;
    edttotal_a_pagar->setText(textoValorCondicao(os::roundMoney(dinheiro + totalTabelaCondicao(tbpagar))));
    edttotal_cheque_emitido->setText(textoValorCondicao(totalTabelaCondicao(tbcheque_emitido)));
    edttotal_cheque_recebido->setText(textoValorCondicao(totalTabelaCondicao(tbcheque_recebido)));
}

// Replaces the whole instalment list with a generated one. The entries are checked and an existing
// list is confirmed before the table is emptied, so turning back at one of these points loses no
// row.
void Tfrmmov_contas_pagar_condicao_pagamento::btngerar_a_prazoClick()
{
    const QDate primeiro = dataCampoCondicao(edtvencimento_a_prazo);
    if (!primeiro.isValid()) {
        MensagemAtencao(QStringLiteral("Data do Vencimento da 1º Parcela não Informada ou Inválido. Verifique..."));
        edtvencimento_a_prazo->setFocus();
        return;
    }
    // Run by hand so that an empty value is proposed before it is checked, whether or not the
    // field's own exit has run.
    edtparcelas_a_prazoExit();
    // A true result means the value is missing, so the branch puts the focus on that field and
    // stops.
    if (CampoValorObrigatorio(QStringLiteral("Quantidade de Parcelas"), inteiroCampoCondicao(edtparcelas_a_prazo))) {
        edtparcelas_a_prazo->setFocus();
        return;
    }
    if (CampoValorObrigatorio(QStringLiteral("Valor das Parcelas"), valorCampoCondicao(edtvalor_parcela_a_prazo))) {
        edtvalor_parcela_a_prazo->setFocus();
        return;
    }
    if (tbpagar.recordCount() > 0
        && !Confirmar(QStringLiteral("Já existem Parcelas Lançadas. Desejas Gerar novas Parcelas ?"))) {
        dbvencimento_a_prazo->setFocus();
        return;
    }
    // The old rows go first because the generated ones bring their own numbers, which would
    // otherwise repeat those in the list.
    tbpagar.emptyTable();
    for (const ParcelaPagar& p : GerarParcelasPagar(primeiro, inteiroCampoCondicao(edtparcelas_a_prazo),
                                                    valorCampoCondicao(edtvalor_parcela_a_prazo), documento_.emissao,
                                                    cbvencimento_emissao->isChecked()))
        tbpagar.appendRecord({p.seq, p.emissao, p.vencimento, p.dias, p.valor});
    atualizarTotais();
    dbvencimento_a_prazo->setFocus();
}

// Fills the list with a run of company cheques with consecutive numbers. The fields are checked in
// their order on screen, then the numbers are checked against the database, and only after that is
// the list replaced.
void Tfrmmov_contas_pagar_condicao_pagamento::btngerar_cheque_emitidoClick()
{
    const int conta = inteiroCampoCondicao(edtconta_cheque_emitido);
    const auto descricao = descricaoContaCondicao(conta);
    // The code is passed on only if the account exists, so an unknown account is answered in the
    // same way as an empty field.
    if (CampoTextoObrigatorio(descricao ? QString::number(conta) : QString(), QStringLiteral("Conta Bancária do Cheque"))) {
        edtconta_cheque_emitido->setFocus();
        return;
    }
    if (CampoValorObrigatorio(QStringLiteral("Nº Inicial do Cheque Emitido"), inteiroCampoCondicao(edtnumero_cheque_emitido))) {
        edtnumero_cheque_emitido->setFocus();
        return;
    }
    const QDate primeiro = dataCampoCondicao(edtvencimento_cheque_emitido);
    if (!primeiro.isValid()) {
        MensagemAtencao(QStringLiteral("Data do Vencimento do 1º Cheque não Informada ou Inválido. Verifique..."));
        edtvencimento_cheque_emitido->setFocus();
        return;
    }
    if (CampoValorObrigatorio(QStringLiteral("Quantidade de Cheques"), inteiroCampoCondicao(edtparcelas_cheque_emitido))) {
        edtparcelas_cheque_emitido->setFocus();
        return;
    }
    if (CampoValorObrigatorio(QStringLiteral("Valor dos Cheques"), valorCampoCondicao(edtvalor_parcela_cheque_emitido))) {
        edtvalor_parcela_cheque_emitido->setFocus();
        return;
    }
    const int inicial = inteiroCampoCondicao(edtnumero_cheque_emitido), quantidade = inteiroCampoCondicao(edtparcelas_cheque_emitido);
    {
        // The whole range is checked before a row is made: starting at 100 with 3 cheques, numbers
        // 100, 101 and 102 must be free. One number in use stops the generation, and no partial
        // list is left.
        db::Transaction tr(dm->Interbase);
        for (int n = inicial; n < inicial + quantidade; ++n)
            if (ProcurarFolhaChequeEmitido(tr, conta, n) > 0) {
                // Committed before the message, so the transaction does not stay open while the
                // user reads it.
                tr.commit();
                MensagemAtencao(QStringLiteral("O Nr. do Cheque %1 %2 já se encontra lançado no sistema").arg(n).arg(*descricao));
                edtnumero_cheque_emitido->setFocus();
                return;
            }
        tr.commit();
    }
    // entrarGradeCheque leaves a blank row waiting in an empty grid. It is dropped here so that
    // the confirmation and the new rows start from stored cheques alone.
    tbcheque_emitido.cancel();
    if (tbcheque_emitido.recordCount() > 0
        && !Confirmar(QStringLiteral("Já existem Cheques Lançados. Desejas Gerar novas Parcelas ?"))) {
        entrarGradeCheque(dbcheque_emitido);
        return;
    }
    tbcheque_emitido.emptyTable();
    for (const ChequeEmitidoPagar& c : GerarChequesEmitidosPagar(conta, *descricao, inicial, primeiro, quantidade,
                                                                 valorCampoCondicao(edtvalor_parcela_cheque_emitido),
                                                                 documento_.nomeDocumento))
        tbcheque_emitido.appendRecord({c.conta, c.descricaoConta, c.numeroCheque, c.vencimento, c.valor, c.observacao});
    // Only an empty settlement date is filled, so one the user chose survives a second generation.
    if (dataCampoCondicao(edtdata_baixa_empresa).isNull())
        edtdata_baixa_empresa->setText(textoDataCondicao(documento_.emissao));
    atualizarTotais();
    entrarGradeCheque(dbcheque_emitido);
}

// Gathers the screen into a request without changing it. The cash amount is passed on even when
// its account does not exist, in which case contaDinheiro keeps its default; btngravarClick tells
// the check separately whether the account was found.
PedidoCondicaoPagar Tfrmmov_contas_pagar_condicao_pagamento::pedido() const
{
    PedidoCondicaoPagar p;
    if (descricaoContaCondicao(inteiroCampoCondicao(edtconta_dinheiro)))
        p.contaDinheiro = inteiroCampoCondicao(edtconta_dinheiro);
    p.valorDinheiro = os::roundMoney(valorCampoCondicao(edtvalor_dinheiro));
    p.dataPagamento = dataCampoCondicao(edtdata_pagamento);
    p.dataBaixaEmpresa = dataCampoCondicao(edtdata_baixa_empresa);
    p.dataBaixa = dataCampoCondicao(edtdata_baixa);
    // The stored rows, read in place: a row being typed is neither stored nor moved from.
    const auto lista = [](const db::MemoryTable& t, const auto& linha) {
        // Rows are read by index through fieldAt, since moving the table's cursor could disturb
        // the row being edited. A row still being typed is missing from the request, so
        // btngravarClick has to store it first.
        for (int i = 0; i < t.recordCount(); ++i)
            linha([&](const char* campo) { return t.fieldAt(i, t.fieldIndex(QLatin1String(campo))); });
    };
    lista(tbpagar, [&](const auto& v) {
        p.parcelas << ParcelaPagar{v("SEQ").asInt(), v("EMISSAO").asDate(), v("VENCIMENTO").asDate(), v("DIAS").asInt(),
                                   v("VALOR").asDouble()};
    });
    lista(tbcheque_emitido, [&](const auto& v) {
        p.chequesEmitidos << ChequeEmitidoPagar{v("CONTA").asInt(), v("DESCRICAO_CONTA").asString(),
                                                v("NUMERO_CHEQUE").asInt(), v("VENCIMENTO").asDate(),
                                                v("VALOR").asDouble(), v("OBSERVACAO").asString()};
    });
    lista(tbcheque_recebido, [&](const auto& v) {
        p.chequesRecebidos << ChequeRecebidoPagar{v("NUMERO").asInt(), v("BANCO").asInt(), v("NOME_BANCO").asString(),
                                                  v("AGENCIA").asString(), v("NUMERO_CONTA").asString(),
                                                  v("NUMERO_CHEQUE").asInt(), v("VALOR").asDouble(),
                                                  v("TITULAR").asString()};
    });
    return p;
}

// Runs in a fixed order: close the editors, store the rows being typed, check the request, ask
// about a difference, write, print, close. It returns true only after a successful write. A false
// result usually leaves the screen open for correction, but with nothing launched the screen
// closes as well.
bool Tfrmmov_contas_pagar_condicao_pagamento::btngravarClick()
{
    // What is typed in an open cell counts.
    for (QTableView* g : {dbvencimento_a_prazo, dbcheque_emitido, dbcheque_recebido})
        ui::closeCellEditor(g, true);
    // The cheque being typed is stored as leaving its row stores it; a
    // refused one (told) stops the save.
    for (QTableView* g : {dbcheque_emitido, dbcheque_recebido})
        if (!guardarCheque(tabelaDaGrade(g))) {
            // The page is changed first, so that the grid is visible when it receives the focus.
            pgcondicao->setCurrentIndex(g == dbcheque_emitido ? 1 : 2);
            entrarGradeCheque(g);
            return false;
        }
    // The instalment being typed is stored first, as leaving the grid stores it;
    // a row its checks refuse stops the save. A new row nothing was typed into is dropped.
    if (parcelaIntocada(tbpagar))
        tbpagar.cancel();
    if (!guardarParcelaDigitada())
        return false;
    const PedidoCondicaoPagar p = pedido();
    // Looked up separately because the request alone does not say whether an account was missing
    // or not found.
    const bool contaExiste = descricaoContaCondicao(inteiroCampoCondicao(edtconta_dinheiro)).has_value();
    try {
        ConferirCondicaoPagar(p, contaExiste);
    } catch (const ErroCondicaoPagar& e) {
        MensagemAtencao(e.mensagem());
        // The errors of this check are shown on the first page. Account and amount have their own
        // fields; whatever else is named goes to the payment date.
        pgcondicao->setCurrentIndex(0);
        (e.campo() == QLatin1String("dinheiro_conta") ? edtconta_dinheiro
         : e.campo() == QLatin1String("dinheiro_valor") ? edtvalor_dinheiro
                                                         : edtdata_pagamento)->setFocus();
        return false;
    }
    const double lancado = TotalLancadoPagar(p);
    // gravado_ stays false here, so closing an empty screen does not count as a save.
    if (lancado == 0) {
        // Nothing launched: nothing to write.
        close();
        return false;
    }
    // Answering yes goes back to the screen and answering no goes on to the save. An empty
    // question skips the step.
    const QString pergunta = PerguntaDiferencaPagar(documento_.valorDocumento, lancado);
    if (!pergunta.isEmpty() && Confirmar(pergunta))
        return false;
    ResultadoCondicaoPagar r;
    // r is filled inside the operation and read only when ok is true. The second function receives
    // the error and just chooses where the user lands.
    const bool ok = OperarPagar([&](db::Transaction& tr) { r = GravarCondicaoPagamentoPagar(tr, documento_, p); },
                                [this](const ErroPagar& e) {
                                    // Errors that do not name a field leave the page and focus as
                                    // they are.
                                    const auto* c = dynamic_cast<const ErroCondicaoPagar*>(&e);
                                    if (!c)
                                        return;
                                    if (c->campo() == QLatin1String("data_baixa") || c->campo() == QLatin1String("cheque_recebido")) {
                                        pgcondicao->setCurrentIndex(2);
                                        edtdata_baixa->setFocus();
                                    } else if (c->campo() == QLatin1String("data_baixa_empresa")
                                               || c->campo() == QLatin1String("cheque_emitido")) {
                                        pgcondicao->setCurrentIndex(1);
                                        edtdata_baixa_empresa->setFocus();
                                    }
                                });
    if (!ok)
        return false;
    // Set before the printing, which the user can break off, because by then the titles are
    // already stored.
    gravado_ = true;
    // Cheques go to the printer only once they are stored.
    imprimirCheques(r.chequesEmitidos);
    close();
    return true;
}

// Offers the cheques just stored to the printer. It does nothing for an empty list, when either
// company parameter differs from the text 2, or when the user declines. Stopping here affects the
// printing alone, since the cheques are already saved.
void Tfrmmov_contas_pagar_condicao_pagamento::imprimirCheques(const QList<int>& cheques)
{
    const auto& par = ParsisEmpresaAtual();
    if (cheques.isEmpty() || par.texto(parsis::Coluna::UTILIZA_IMPRESSORA_CHEQUE) != QLatin1String("2")
        || par.texto(parsis::Coluna::IMPRIME_CHEQUE_NO_LANCAMENTO) != QLatin1String("2")
        || !Confirmar(QStringLiteral("Deseja Enviar os Registros para a Impressora de Cheques ?")))
        return;
    for (int i = 0; i < cheques.size(); ++i) {
        // The first cheque is covered by the question above and each later one has its own. Saying
        // no at the second of three leaves the last two unprinted.
        if (i > 0 && !Confirmar(QStringLiteral("Deseja Imprimir o Próximo Cheque ?"))) {
            MensagemAtencao(QStringLiteral("Procedimento Abortado."));
            return;
        }
        // Each cheque is read in a transaction of its own that ends before the printing call,
        // which is given the database and not this transaction.
        db::Transaction tr(dm->Interbase);
        const auto c = LerChequeEmitido(tr, cheques[i]);
        QString banco;
        if (c) {
            db::Query q(tr, QStringLiteral("SELECT BANCO_BOLETO FROM CONTA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CONTA"));
            q.setInt("EMPRESA", EmpresaAtual);
            q.setInt("CONTA", c->conta);
            q.open();
            // An account that is not found gives an empty bank code, and the cheque still goes on
            // to the print call.
            banco = q.isEmpty() ? QString() : q.field(0).asString();
        }
        tr.commit();
        // A cheque that can no longer be read is skipped, and the loop goes on with the next.
        if (!c)
            continue;
        ChequeAImprimir cheque;
        cheque.numero = c->numero;
        cheque.numeroCheque = c->numeroCheque;
        // The issue date and payee come from the document and its supplier, while the number, due
        // date and value come from the stored cheque.
        cheque.emissao = documento_.emissao;
        cheque.vencimento = c->vencimento;
        cheque.valor = c->valor;
        cheque.favorecido = nomeFornecedor_;
        cheque.codigoBanco = banco;
        // Printed once: the pending-print screen of another station may be on it.
        if (ImprimirChequeEmitidoUmaVez(dm->Interbase, cheque, par.texto(parsis::Coluna::CIDADE)) ==
            ImpressaoChequeEmitido::JaImpresso)
            MensagemAtencao(MensagemChequeJaImpresso(c->numeroCheque));
    }
}

// Sums the stored instalments for proporValorParcela, rounding once at the end.
double Tfrmmov_contas_pagar_condicao_pagamento::totalParcelasGuardadas() const
{
    double total = 0;
    const int valor = tbpagar.fieldIndex(QStringLiteral("VALOR"));
    for (int i = 0; i < tbpagar.recordCount(); ++i)
        total += tbpagar.fieldAt(i, valor).asDouble();
    return os::roundMoney(total);
}

// Returns true when nothing is left pending, which includes the case where no row was being
// edited. On false the change is already dropped and the focus is back in the grid, so callers
// need only stop.
bool Tfrmmov_contas_pagar_condicao_pagamento::guardarParcelaDigitada()
{
    if (!tbpagar.isEditing())
        return true;
    // The exception ends here because the row check has already told the user why. The state is
    // tested before cancelling, since the failed post may or may not have left the row in edit.
    try {
        tbpagar.post();
    } catch (...) {
        // Refused by the row checks (told): the row's change is dropped.
        if (tbpagar.isEditing())
            tbpagar.cancel();
        dbvencimento_a_prazo->setFocus();
        return false;
    }
    return true;
}

void Tfrmmov_contas_pagar_condicao_pagamento::novaParcela()
{
    // A new row nothing was typed into stays the one to type in.
    if (parcelaIntocada(tbpagar) || !guardarParcelaDigitada())
        return;
    // Reached only after the previous row was stored, so the numbering in onNewRecord sees it and
    // gives the next number.
    tbpagar.append();
    dbvencimento_a_prazo->setFocus();
    // The appended row is the last one, and column 2 is the due date, the first cell the user can
    // type in.
    dbvencimento_a_prazo->setCurrentIndex(modeloPagar_->index(modeloPagar_->rowCount() - 1, 2));
}

// Offers the amount still missing when the cursor enters an empty value cell. For a document of
// 1000 with 200 in cash and 300 in stored instalments it proposes 500. A row that already has a
// value is left alone.
void Tfrmmov_contas_pagar_condicao_pagamento::proporValorParcela()
{
    if (!tbpagar.isActive() || (tbpagar.recordCount() == 0 && !tbpagar.isEditing())
        || os::roundMoney(tbpagar.field(QStringLiteral("VALOR")).asDouble()) != 0)
        return;
    // What the document lacks after the cash and the instalments already listed.
    const double resto = os::roundMoney(documento_.valorDocumento
                                       - (totalParcelasGuardadas() + os::roundMoney(valorCampoCondicao(edtvalor_dinheiro))));
    // Once the document is covered there is nothing to propose, so the focus moves on to the save
    // button.
    if (resto <= 0) {
        btngravar->setFocus();
        return;
    }
    // A stored row has to be put in edit before its field can be written; a new row is already
    // being edited.
    if (!tbpagar.isEditing())
        tbpagar.edit();
    tbpagar.field(QStringLiteral("VALOR")).setDouble(resto);
}

// Deletes the row under the cursor after asking. A pending change is dropped first, so the
// question is about a stored row.
void Tfrmmov_contas_pagar_condicao_pagamento::excluirLinha(QTableView* grade, db::MemoryTable& tabela,
                                                           const QString& pergunta)
{
    if (tabela.isEditing())
        tabela.cancel();
    // Read after the cancel, because dropping an unsaved row can change which row is current.
    // Without a current cell the row is -1 and nothing is deleted.
    const int linha = grade->currentIndex().row();
    if (tabela.recordCount() > 0 && linha >= 0 && Confirmar(pergunta)) {
        // Records count from 1 and grid rows from 0, so grid row 0 is record 1.
        tabela.setRecNo(linha + 1);
        tabela.remove();
        // Called here because the refresh in afterPost belongs to storing a row, not to deleting
        // one.
        atualizarTotais();
    }
    grade->setFocus();
}

// Handles mouse, focus and keys for the fields and the three grids. Returning true keeps the event
// from its widget; a break lets the grid still make its own move after the row has been stored.
// The order of the tests matters, as the general field navigation comes last.
bool Tfrmmov_contas_pagar_condicao_pagamento::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::MouseButtonPress)
        for (QTableView* g : {dbcheque_emitido, dbcheque_recebido})
            if (objeto == g->viewport()) {
                // A click on another row stores the row being typed first.
                const QModelIndex alvo = g->indexAt(static_cast<QMouseEvent*>(evento)->position().toPoint());
                if (alvo.isValid() && alvo.row() != g->currentIndex().row())
                    guardarCheque(tabelaDaGrade(g));
            }
    if (evento->type() == QEvent::FocusIn && (objeto == dbcheque_emitido || objeto == dbcheque_recebido)) {
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
        // Limited to Tab and Shift+Tab. A click keeps the cell it hit, and the setFocus inside
        // entrarGradeCheque carries another reason, so it does not call itself again.
        if (motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason)
            entrarGradeCheque(static_cast<QTableView*>(objeto));
    }
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // Ctrl+Delete is swallowed in the grids, so it never gets past the confirmation that plain
        // Delete asks for.
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)
            && qobject_cast<QTableView*>(objeto))
            return true;
        if (objeto == dbvencimento_a_prazo && k->modifiers() == Qt::NoModifier) {
            if (k->key() == Qt::Key_Delete) {
                // A row not yet stored is dropped without asking; a stored one goes through the
                // confirmation.
                if (tbpagar.state() == db::DatasetState::Insert)
                    tbpagar.cancel();
                else
                    excluirLinha(dbvencimento_a_prazo, tbpagar, QStringLiteral("Confirma a exclusão da Parcela ?"));
                return true;
            }
            // In an empty grid the current row is -1 and the last row is also -1, so Down opens
            // the first instalment there too.
            const bool ultima = dbvencimento_a_prazo->currentIndex().row() >= modeloPagar_->rowCount() - 1;
            if (k->key() == Qt::Key_Insert || (k->key() == Qt::Key_Down && ultima)) {
                novaParcela();
                return true;
            }
        }
        // The grids take Tab for their cells: Ctrl+Tab still changes the page.
        if (qobject_cast<QTableView*>(objeto) && (k->modifiers() & Qt::ControlModifier)
            && (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)) {
            const int n = pgcondicao->count();
            // Adding n - 1 steps back without going negative: with 3 pages, going back from page 0
            // gives 2, the last page.
            pgcondicao->setCurrentIndex((pgcondicao->currentIndex() + (k->key() == Qt::Key_Tab ? 1 : n - 1)) % n);
            return true;
        }
        if ((objeto == dbcheque_emitido || objeto == dbcheque_recebido) && k->modifiers() == Qt::NoModifier) {
            auto* g = static_cast<QTableView*>(objeto);
            db::MemoryTable& t = tabelaDaGrade(g);
            ui::DataTableModel* m = modeloDaGrade(g);
            const bool emitido = g == dbcheque_emitido;
            const QModelIndex atual = g->currentIndex();
            const QString campo = atual.isValid() ? m->column(atual.column()).field : QString();
            switch (k->key()) {
            case Qt::Key_Delete:
                // The row being typed in is not deleted; after a deletion a new row waits.
                if (t.state() != db::DatasetState::Insert) {
                    excluirLinha(g, t,
                                 emitido ? QStringLiteral("Confirma a exclusão do Item do Cheque Emitido ?")
                                         : QStringLiteral("Confirma a exclusão do Cheque Recebido ?"));
                    // The state is tested again after the deletion, so a second blank row is not
                    // added when one is already waiting.
                    if (t.state() != db::DatasetState::Insert)
                        t.append();
                    g->setCurrentIndex(m->index(m->rowCount() - 1, 0));
                }
                return true;
            case Qt::Key_Left: {
                // Left has to jump over the read-only name column. Stopping there would trigger
                // the handlers that push the cursor forward, and it would land back on the cell it
                // came from.
                const QString para = emitido && campo == QLatin1String("NUMERO_CHEQUE") ? QStringLiteral("CONTA")
                                     : !emitido && campo == QLatin1String("AGENCIA") ? QStringLiteral("BANCO")
                                                                                      : QString();
                if (para.isEmpty())
                    break;
                for (int c = 0; c < m->columnCount(); ++c)
                    if (m->column(c).field == para)
                        g->setCurrentIndex(m->index(atual.row(), c));
                return true;
            }
            case Qt::Key_Up:
                // From the first cell of the first row, Up leaves the grid for the account field
                // above it.
                if (emitido && atual.row() == 0 && campo == QLatin1String("CONTA")) {
                    edtconta_cheque_emitido->setFocus();
                    return true;
                }
                [[fallthrough]];
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                // The row is stored (or refused) before the cursor leaves it.
                guardarCheque(t);
                break;
            case Qt::Key_Down:
            case Qt::Key_Insert:
                // Insert moves on from any row, while Down does so only in the last one; elsewhere
                // Down stores the row and lets the grid move.
                if (k->key() == Qt::Key_Insert || atual.row() >= m->rowCount() - 1) {
                    proximaLinhaCheque(g);
                    return true;
                }
                guardarCheque(t);
                break;
            default:
                break;
            }
        }
        if (k->key() == Qt::Key_F4 && (objeto == edtconta_dinheiro || objeto == edtconta_cheque_emitido)) {
            const bool dinheiro = objeto == edtconta_dinheiro;
            const int codigo = PesquisarContaCorrenteReceber(
                (dinheiro ? edtdescricao_conta_dinheiro : edtdescricao_conta_cheque_emitido)->text(), windowTitle());
            // Zero means nothing was chosen, and the typed code stays. After a choice the exit
            // handler is called by hand, since setText does not emit editingFinished.
            if (codigo > 0) {
                static_cast<QLineEdit*>(objeto)->setText(QString::number(codigo));
                dinheiro ? edtconta_dinheiroExit() : edtconta_cheque_emitidoExit();
            }
            return true;
        }
        if (k->key() == Qt::Key_F3 && (objeto == edtconta_dinheiro || objeto == edtconta_cheque_emitido)) {
            RestaurarTelaAtiva restaurar{windowTitle()};
            AbrirFormulario(QStringLiteral("Tfrmcad_conta_corrente"), nullptr, true);
            return true;
        }
        // Grids are kept out of the field navigation so that Enter and the arrows go on working
        // between their cells.
        if (!qobject_cast<QTableView*>(objeto) && NavegarCamposReceber(this, k))
            return true;
    }
    return ui::Screen::eventFilter(objeto, evento);
}

// A grid that is neither of the cheque grids counts as the instalment grid. modeloDaGrade makes
// the same choice, and the two have to change together, or a grid would be paired with another
// table's model.
db::MemoryTable& Tfrmmov_contas_pagar_condicao_pagamento::tabelaDaGrade(QTableView* grade)
{
    return grade == dbcheque_emitido ? tbcheque_emitido : grade == dbcheque_recebido ? tbcheque_recebido : tbpagar;
}

ui::DataTableModel* Tfrmmov_contas_pagar_condicao_pagamento::modeloDaGrade(QTableView* grade) const
{
    return grade == dbcheque_emitido ? modeloEmitidos_ : grade == dbcheque_recebido ? modeloRecebidos_ : modeloPagar_;
}

// Returns false only when the row checks refused the row. True does not prove the row is still
// there: afterPost removes one without an account or bank, and linhaChequeRemovida_ records that.
bool Tfrmmov_contas_pagar_condicao_pagamento::guardarCheque(db::MemoryTable& tabela)
{
    if (!tabela.isEditing())
        return true;
    try {
        tabela.post();
    } catch (...) {
        // Refused by the row checks (told): the row's change is dropped.
        if (tabela.isEditing())
            tabela.cancel();
        // A refused post never gets to afterPost, so the totals are refreshed here.
        atualizarTotais();
        return false;
    }
    return true;
}

// Puts the cursor in the first cell of the current row, opening a blank row if the table is empty
// so there is something to type in.
void Tfrmmov_contas_pagar_condicao_pagamento::entrarGradeCheque(QTableView* grade)
{
    db::MemoryTable& t = tabelaDaGrade(grade);
    ui::DataTableModel* m = modeloDaGrade(grade);
    if (!grade->hasFocus())
        grade->setFocus();
    if (t.recordCount() == 0 && !t.isEditing())
        t.append();
    // Keeps the row inside the grid: with no current row, -1 becomes 0, and a row past the end
    // becomes the last.
    const int linha = qBound(0, m->currentRow(), m->rowCount() - 1);
    grade->setCurrentIndex(m->index(linha, 0));
}

// Stores the current row and moves to the start of the next, adding a blank one after the last.
// The open editor is closed first, because its text would otherwise miss the post.
void Tfrmmov_contas_pagar_condicao_pagamento::proximaLinhaCheque(QTableView* grade)
{
    db::MemoryTable& t = tabelaDaGrade(grade);
    ui::DataTableModel* m = modeloDaGrade(grade);
    ui::closeCellEditor(grade, true);
    int linha = qMax(0, grade->currentIndex().row());
    // Reset beforehand because afterPost writes it only when a post takes place; an old true would
    // hold the cursor back.
    linhaChequeRemovida_ = false;
    const bool guardou = guardarCheque(t);
    // The row advances only if the current one was stored and kept. If row 1 was removed, the old
    // row 2 is now row 1, so staying put already shows the next cheque. A refused row keeps the
    // cursor for another try.
    if (guardou && !linhaChequeRemovida_)
        ++linha;
    if (linha >= t.recordCount() && !t.isEditing())
        t.append();
    grade->setFocus();
    // Limited to the last existing row, as a removal may have left fewer rows than the computed
    // position.
    grade->setCurrentIndex(m->index(qMin(linha, m->rowCount() - 1), 0));
}

// Moves one editable cell to the right and, after the last one, on to the next row. Without a
// current cell it just enters the grid.
void Tfrmmov_contas_pagar_condicao_pagamento::enterGradeCheque(QTableView* grade)
{
    ui::DataTableModel* m = modeloDaGrade(grade);
    const QModelIndex atual = grade->currentIndex();
    if (!atual.isValid()) {
        entrarGradeCheque(grade);
        return;
    }
    // Closed before the tests below, so they see the value just typed and not the earlier one.
    ui::closeCellEditor(grade, true);
    const bool emitido = grade == dbcheque_emitido;
    const QString campo = m->column(atual.column()).field;
    // A row without its account or bank: on to what comes after the grid.
    if (emitido && campo == QLatin1String("NUMERO_CHEQUE")
        && !descricaoContaCondicao(inteiroOuZero(m->value(atual.row(), QStringLiteral("CONTA"))))) {
        btngravar->setFocus();
        return;
    }
    if (!emitido && campo == QLatin1String("AGENCIA")
        && !nomeBancoCondicao(inteiroOuZero(m->value(atual.row(), QStringLiteral("BANCO"))))) {
        edtdata_baixa->setFocus();
        return;
    }
    // Name columns are stepped over. In the customers' grid, Enter on NUMERO_CHEQUE at column 5
    // finds VALOR at 6, so the target becomes the column count, 8, and the next row follows. In
    // the company grid, OBSERVACAO at column 5 leads to 6, which is already past the end.
    int proxima = atual.column() + 1;
    if (proxima < m->columnCount()) {
        const QString f = m->column(proxima).field;
        if (f == QLatin1String("DESCRICAO_CONTA") || f == QLatin1String("NOME_BANCO"))
            ++proxima;
        else if (!emitido && (f == QLatin1String("VALOR") || f == QLatin1String("TITULAR")))
            proxima = m->columnCount();
    }
    if (proxima < m->columnCount())
        grade->setCurrentIndex(m->index(atual.row(), proxima));
    else
        proximaLinhaCheque(grade);
}

// Adds a lookup to one column, by button and by F4, and returns the delegate so the caller can
// attach more keys. An empty text from the lookup leaves the cell unchanged when the button was
// used.
ui::DataItemDelegate* Tfrmmov_contas_pagar_condicao_pagamento::colunaPesquisaCheque(QTableView* grade, int coluna,
                                                                                     std::function<QString()> pesquisa)
{
    ui::DataTableModel* m = modeloDaGrade(grade);
    // The columns are copied, changed and set again, and the widths are then applied once more
    // from the specifications.
    QList<ui::ColumnSpec> colunas = m->columns();
    // The cell's ellipsis does what F4 does.
    colunas[coluna].buttonClick = [m, coluna, pesquisa](int linha) {
        if (const QString codigo = pesquisa(); !codigo.isEmpty())
            m->setData(m->index(linha, coluna), codigo, Qt::EditRole);
    };
    m->setColumns(colunas);
    for (int i = 0; i < colunas.size(); ++i)
        grade->setColumnWidth(i, colunas[i].width);
    // Used without a test, so the grid's delegate has to be a ui::DataItemDelegate by the time
    // this is called.
    auto* delegado = qobject_cast<ui::DataItemDelegate*>(grade->itemDelegate());
    delegado->setCellKey(colunas[coluna].field, Qt::Key_F4, [pesquisa](int) { return pesquisa(); });
    // Mouse presses in a table arrive at its viewport, so without this filter a click on another
    // row would not store the one being typed.
    grade->viewport()->installEventFilter(this);
    return delegado;
}

std::function<QString(int)> Tfrmmov_contas_pagar_condicao_pagamento::cadastroNaCelula(const QString& classe)
{
    // Returns a function for a cell key that opens the register. classe is captured by value
    // because the function outlives this call. The empty text it returns carries no code for the
    // cell, so a new entry has to be typed or looked up afterwards.
    return [this, classe](int) {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(classe, nullptr, true);
        return QString();
    };
}

// Gives the company cheque table its setters, row checks and lookup keys. The setters check single
// cells, beforePost checks the row as a whole, and afterPost removes a row without an account.
void Tfrmmov_contas_pagar_condicao_pagamento::prepararChequesEmitidos()
{
    db::MemoryTable& t = tbcheque_emitido;
    t.setTextSetter(QStringLiteral("CONTA"), [this](db::Field, const QString& texto) -> QVariant {
        const int conta = (QStringLiteral("0") + texto.trimmed()).toInt();
        const auto descricao = descricaoContaCondicao(conta);
        // An account not on file is refused in the cell, as the account field above refuses it.
        if (!descricao && conta > 0)
            ui::refuseInput(MensagemCodigoInexistente(QStringLiteral("Conta"), QString::number(conta), true));
        // Reached with an empty or zero account: both cells are emptied, so no description stays
        // beside a missing code.
        if (!descricao) {
            tbcheque_emitido.field(QStringLiteral("DESCRICAO_CONTA")).setNull();
            return {};
        }
        tbcheque_emitido.field(QStringLiteral("DESCRICAO_CONTA")).setString(*descricao);
        return conta;
    });
    t.setUnreadableMessage(QStringLiteral("VENCIMENTO"),
                           QStringLiteral("Data de Vencimento não Informada ou Inválido. Verifique...%1"));
    t.setValueSetter(QStringLiteral("VENCIMENTO"), [this](db::Field, const db::Typed& digitado) -> QVariant {
        const QDate d = digitado.date();
        if (!d.isValid())
            return {};
        // The due date is compared with the document's issue date, since these rows have none of
        // their own. An earlier date is told and the cell is left empty, which beforePost then
        // refuses if the row has an account.
        if (d < documento_.emissao) {
            MensagemAtencao(QStringLiteral("Data de Vencimento não pode ser menor que Data de Emissão. Verifique"));
            return {};
        }
        return d;
    });
    t.setTextSetter(QStringLiteral("OBSERVACAO"), [](db::Field, const QString& texto) -> QVariant {
        return texto.trimmed().isEmpty() ? QVariant() : QVariant(texto.toUpper());
    });
    // Checked only with an account; a row without one is dropped once stored.
    t.beforePost = [this](db::RecordSet& r) {
        // Without a valid account the post is let through unchecked, because afterPost removes
        // that row. Refusing it would trap the user in the blank row that waits at the end of the
        // grid.
        const int conta = inteiroOuZero(r.field(QStringLiteral("CONTA")).value());
        const auto descricao = descricaoContaCondicao(conta);
        if (!descricao)
            return;
        const int numero = inteiroOuZero(r.field(QStringLiteral("NUMERO_CHEQUE")).value());
        // The number is checked first, as the search further down needs a usable one.
        if (numero < 1)
            MensagemAtencao(QStringLiteral("Nº do Cheque não Informado. Verifique..."), true);
        if (r.field(QStringLiteral("VENCIMENTO")).isNull())
            MensagemAtencao(QStringLiteral("Vencimento do Cheque não Informado. Verifique..."), true);
        if (os::roundMoney(r.field(QStringLiteral("VALOR")).asDouble()) <= 0)
            MensagemAtencao(QStringLiteral("Valor do Cheque não Informado. Verifique..."), true);
        db::Transaction tr(dm->Interbase);
        const bool lancado = ProcurarFolhaChequeEmitido(tr, conta, numero) > 0;
        // Ended before the message, whose exception leaves this function.
        tr.commit();
        if (lancado)
            MensagemAtencao(QStringLiteral("O Nr. do Cheque %1 %2 já se encontra lançado no sistema").arg(numero).arg(*descricao),
                            true);
    };
    t.afterPost = [this](db::RecordSet& r) {
        // Recorded before the removal, while r still points at the row just stored.
        // proximaLinhaCheque reads the flag to decide whether to advance.
        linhaChequeRemovida_ = !descricaoContaCondicao(inteiroOuZero(r.field(QStringLiteral("CONTA")).value()));
        if (linhaChequeRemovida_)
            r.remove();
        else if (dataCampoCondicao(edtdata_baixa_empresa).isNull())
            edtdata_baixa_empresa->setText(textoDataCondicao(documento_.emissao));
        // Comes after a possible removal, so the dropped row is not in the sum.
        atualizarTotais();
    };
    ui::DataItemDelegate* delegado = colunaPesquisaCheque(dbcheque_emitido, 0, [this] {
        return codigoEscolhido(PesquisarContaCorrenteReceber(QString(), windowTitle()));
    });
    delegado->setCellKey(QStringLiteral("CONTA"), Qt::Key_F3, cadastroNaCelula(QStringLiteral("Tfrmcad_conta_corrente")));
    connect(dbcheque_emitido->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual, const QModelIndex& anterior) {
                // The description is passed over, on to the cheque number.
                if (atual.isValid() && anterior.isValid() && atual.row() == anterior.row()
                    && modeloEmitidos_->column(atual.column()).field == QLatin1String("DESCRICAO_CONTA"))
                    QMetaObject::invokeMethod(this, [this, atual] {
                        // The step is queued because changing the current cell inside its own
                        // change signal would nest the two changes. By the time it runs the user
                        // may have moved on, so it acts only if the cell is still the same. The
                        // row test above leaves moves between rows alone.
                        if (dbcheque_emitido->currentIndex() == atual)
                            dbcheque_emitido->setCurrentIndex(atual.sibling(atual.row(), atual.column() + 1));
                    }, Qt::QueuedConnection);
            });
}

// Looks the cheque up by bank, agency, account and number after one of them was typed, and fills
// in the internal number, value and holder. The setters call it before their new value is in the
// table, so that value is passed in and the other three are read from the row.
void Tfrmmov_contas_pagar_condicao_pagamento::chequeRecebidoPorChave(const QString& campo, const QVariant& valor)
{
    db::MemoryTable& t = tbcheque_recebido;
    const auto v = [&](const char* nome) {
        return campo == QLatin1String(nome) ? valor : t.field(QLatin1String(nome)).value();
    };
    const QVariant banco = v("BANCO"), agencia = v("AGENCIA"), conta = v("NUMERO_CONTA"), numero = v("NUMERO_CHEQUE");
    std::optional<ChequeRecebidoCondicao> c;
    // The search waits for all four parts. With the number still missing, the row shows no cheque
    // and a value of 0.
    if (!banco.isNull() && !agencia.isNull() && !conta.isNull() && !numero.isNull())
        c = lerChequeRecebidoCondicao(0, banco.toInt(), agencia.toString(), conta.toString(), numero.toInt());
    if (c) {
        t.field(QStringLiteral("NUMERO")).setInt(c->numero);
        t.field(QStringLiteral("VALOR")).setDouble(c->valor);
        t.field(QStringLiteral("TITULAR")).setString(c->titular);
    } else {
        // Cleared on a miss, so that changing one part of the key does not leave the previous
        // cheque's number and holder in the row.
        t.field(QStringLiteral("NUMERO")).setNull();
        t.field(QStringLiteral("VALOR")).setDouble(0);
        t.field(QStringLiteral("TITULAR")).setNull();
    }
}

// Sets up the two ways of naming a customer's cheque: its internal number fills the whole row, or
// the four bank details find the number. Both are previews for the user, as beforePost reads the
// cheque again before the row is stored.
void Tfrmmov_contas_pagar_condicao_pagamento::prepararChequesRecebidos()
{
    db::MemoryTable& t = tbcheque_recebido;
    t.setTextSetter(QStringLiteral("NUMERO"), [this](db::Field, const QString& texto) -> QVariant {
        db::MemoryTable& t = tbcheque_recebido;
        const int numero = (QStringLiteral("0") + texto.trimmed()).toInt();
        const auto c = numero > 0 ? lerChequeRecebidoCondicao(numero) : std::nullopt;
        // An unknown number empties the other cells too. With no bank left, the row passes the
        // check and is removed after the post.
        if (!c) {
            for (const char* f : {"BANCO", "NOME_BANCO", "AGENCIA", "NUMERO_CONTA", "NUMERO_CHEQUE", "VALOR", "TITULAR"})
                t.field(QLatin1String(f)).setNull();
            return {};
        }
        t.field(QStringLiteral("BANCO")).setInt(c->banco);
        t.field(QStringLiteral("NOME_BANCO")).setString(c->nomeBanco);
        t.field(QStringLiteral("AGENCIA")).setString(c->agencia);
        t.field(QStringLiteral("NUMERO_CONTA")).setString(c->numeroConta);
        t.field(QStringLiteral("NUMERO_CHEQUE")).setInt(c->numeroCheque);
        t.field(QStringLiteral("VALOR")).setDouble(c->valor);
        t.field(QStringLiteral("TITULAR")).setString(c->titular);
        return numero;
    });
    t.setTextSetter(QStringLiteral("BANCO"), [this](db::Field, const QString& texto) -> QVariant {
        const int banco = (QStringLiteral("0") + texto.trimmed()).toInt();
        const auto nome = nomeBancoCondicao(banco);
        // An unknown bank is stored as null, which stops the search by key and later gets the row
        // dropped.
        const QVariant valor = nome ? QVariant(banco) : QVariant();
        if (nome)
            tbcheque_recebido.field(QStringLiteral("NOME_BANCO")).setString(*nome);
        else
            tbcheque_recebido.field(QStringLiteral("NOME_BANCO")).setNull();
        chequeRecebidoPorChave(QStringLiteral("BANCO"), valor);
        return valor;
    });
    for (const char* campo : {"AGENCIA", "NUMERO_CONTA"})
        t.setTextSetter(QLatin1String(campo), [this, campo](db::Field, const QString& texto) -> QVariant {
            // Spaces at the ends are cut off before the search, and a blank text becomes null so
            // that it counts as a missing part of the key. The captured campo points to a string
            // literal, so it stays valid after the loop.
            const QVariant valor = texto.trimmed().isEmpty() ? QVariant() : QVariant(texto.trimmed());
            chequeRecebidoPorChave(QLatin1String(campo), valor);
            return valor;
        });
    t.setTextSetter(QStringLiteral("NUMERO_CHEQUE"), [this](db::Field, const QString& texto) -> QVariant {
        // No leading zero is added here, unlike for the number and bank: an empty text has to stay
        // null, because a 0 would count as a given part of the key.
        bool ok = false;
        const int numero = texto.trimmed().toInt(&ok);
        const QVariant valor = ok ? QVariant(numero) : QVariant();
        chequeRecebidoPorChave(QStringLiteral("NUMERO_CHEQUE"), valor);
        return valor;
    });
    // Checked only with a bank: the stored cheque, pending and not listed
    // yet, gives the row its number, value and holder.
    t.beforePost = [this](db::RecordSet& r) {
        // A row without a known bank is let through, since afterPost removes it.
        const int banco = inteiroOuZero(r.field(QStringLiteral("BANCO")).value());
        if (!nomeBancoCondicao(banco))
            return;
        // The cheque is read again instead of using the values shown, as its status may have
        // changed since the row was typed. The search goes by the bank details, even if the row
        // was filled from an internal number.
        const auto c = lerChequeRecebidoCondicao(0, banco, r.field(QStringLiteral("AGENCIA")).asString(),
                                                 r.field(QStringLiteral("NUMERO_CONTA")).asString(),
                                                 inteiroOuZero(r.field(QStringLiteral("NUMERO_CHEQUE")).value()));
        if (!c)
            MensagemAtencao(QStringLiteral("Cheque do Cliente não Informado ou Inexistente. Verifique..."), true);
        // c is dereferenced from here on, which relies on the message above leaving by an
        // exception when no cheque was found.
        if (c->status != ChequePendente) {
            db::Transaction tr(dm->Interbase);
            const QString texto = DescricaoSituacaoCheque(tr, c->numero);
            tr.commit();
            MensagemAtencao(texto + QStringLiteral(". Verifique..."), true);
        }
        // The row must not be compared with itself. Record 3 is index 2, so that index is skipped;
        // a new row has no index yet, and -1 makes the loop compare against each stored row.
        const int propria = r.state() == db::DatasetState::Insert ? -1 : r.recNo() - 1;
        const int numero = r.fieldIndex(QStringLiteral("NUMERO"));
        for (int i = 0; i < r.recordCount(); ++i)
            if (i != propria && inteiroOuZero(r.fieldAt(i, numero).value()) == c->numero)
                MensagemAtencao(QStringLiteral("O Cheque Nº %1 já foi informado. Verifique...").arg(c->numeroCheque), true);
        // Written from the cheque just read, so the stored row holds its current number, value and
        // holder whatever the cells showed.
        r.field(QStringLiteral("NUMERO")).setInt(c->numero);
        r.field(QStringLiteral("VALOR")).setDouble(c->valor);
        r.field(QStringLiteral("TITULAR")).setString(c->titular);
    };
    t.afterPost = [this](db::RecordSet& r) {
        // A kept row needs both a known bank and an internal number; the number is what the
        // duplicate check compares.
        linhaChequeRemovida_ = !nomeBancoCondicao(inteiroOuZero(r.field(QStringLiteral("BANCO")).value()))
                               || inteiroOuZero(r.field(QStringLiteral("NUMERO")).value()) <= 0;
        if (linhaChequeRemovida_)
            r.remove();
        else if (dataCampoCondicao(edtdata_baixa).isNull())
            edtdata_baixa->setText(textoDataCondicao(HojeEstacao()));
        atualizarTotais();
    };
    ui::DataItemDelegate* delegado = colunaPesquisaCheque(dbcheque_recebido, 1, [this] {
        return codigoEscolhido(PesquisarBancoReceber(QString(), windowTitle()));
    });
    // F4 on the number opens the lookup of pending cheques. The chosen number is returned as text
    // for the cell, and leaving the lookup returns an empty text.
    delegado->setCellKey(QStringLiteral("NUMERO"), Qt::Key_F4, [this](int) {
        RestaurarTelaAtiva restaurar{windowTitle()};
        const auto c = ConsultarChequeRecebido(ListaInicialCheques::Pendentes);
        return c ? codigoEscolhido(c->numero) : QString();
    });
    delegado->setCellKey(QStringLiteral("NUMERO"), Qt::Key_F3, cadastroNaCelula(QStringLiteral("Tfrmmov_cheque_recebido")));
    connect(dbcheque_recebido->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual, const QModelIndex& anterior) {
                // Moves between rows are ignored, so a jump made by proximaLinhaCheque does not
                // set off another one.
                if (!atual.isValid() || !anterior.isValid() || atual.row() != anterior.row())
                    return;
                const QString f = modeloRecebidos_->column(atual.column()).field;
                // The bank's name is passed over; value and holder lead to the next row.
                if (f == QLatin1String("NOME_BANCO") || f == QLatin1String("VALOR") || f == QLatin1String("TITULAR"))
                    QMetaObject::invokeMethod(this, [this, atual, f] {
                        // Queued for the same reason as in the company grid, and dropped if the
                        // cursor has moved on in the meantime.
                        if (dbcheque_recebido->currentIndex() != atual)
                            return;
                        // The bank's name is one step before the agency. The value and holder end
                        // the row, so arriving there stores it and opens the next.
                        if (f == QLatin1String("NOME_BANCO"))
                            dbcheque_recebido->setCurrentIndex(atual.sibling(atual.row(), atual.column() + 1));
                        else
                            proximaLinhaCheque(dbcheque_recebido);
                    }, Qt::QueuedConnection);
            });
}
