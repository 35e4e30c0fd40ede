/*
 * Settles a customer's open titles with cheques received from third parties. A cheque typed in the
 * row under the grid is checked and appended to an in-memory table, which the grid shows and from
 * which the totals are summed. The settlement reads that same table back into one request, asks
 * what to do with any excess over the balance, and only then writes everything in a single
 * transaction. The customer, the marked titles and the balances arrive through globals, so these
 * must be set before the screen is built and shown. The list itself touches no stored data until
 * "Baixar".
 */
#include "receivables/umov_contas_receber_baixa_titulo_com_cheque_recebido.h"
#include "platform/ui/screen.h"

#include "frames/cadastros.h"
#include "treasury/campos_tesouraria.h"
#include "frames/formularios.h"
#include "frames/uconsulta.h"
#include "receivables/adiantamento_recebimento.h"
#include "receivables/campos_receber.h"
#include "receivables/regras_baixa_cheque.h"
#include "services/sistema.h"
#include "receivables/globais_receber.h"
#include "receivables/umov_adiantamento_recebimento.h"
#include "receivables/uselecao_cheque_recebido_valor_maior_saldo.h"
#include "services/globais.h"
#include "services/lancamento_conta.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "treasury/cheques_recebidos.h"
#include "treasury/ucons_cheque_recebido.h"
#include "frames/menu_principal.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/table_model.h"
#include "platform/ui/data_controls.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido(
    QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_contas_receber_baixa_titulo_com_cheque_recebido"), parent)
{
    setObjectName(QStringLiteral("frmmov_contas_receber_baixa_titulo_com_cheque_recebido"));
    setWindowTitle(QStringLiteral("Baixa dos Títulos com Cheques de Terceiros..."));
    // The customer is copied once, at construction; a later change of the global does not alter
    // whose titles this window settles.
    cliente_ = ClienteAtual;
    // The order of these fields is a contract: aceitarLinha() appends records by position, so a
    // field added or moved here must be added or moved in both of its appendRecord() calls.
    cheques.addField(QStringLiteral("BANCO"), db::FieldType::Integer);
    cheques.addField(QStringLiteral("NOME_BANCO"), db::FieldType::VarChar, 50);
    cheques.addField(QStringLiteral("AGENCIA"), db::FieldType::VarChar, 10);
    cheques.addField(QStringLiteral("NUMERO_CONTA"), db::FieldType::VarChar, 15);
    cheques.addField(QStringLiteral("NUMERO_CHEQUE"), db::FieldType::Integer);
    cheques.addField(QStringLiteral("VENCIMENTO"), db::FieldType::Date);
    cheques.addField(QStringLiteral("VALOR"), db::FieldType::Double);
    cheques.addField(QStringLiteral("TITULAR"), db::FieldType::VarChar, 50);
    cheques.addField(QStringLiteral("INSTRUCAO_COBRANCA"), db::FieldType::Integer);
    cheques.addField(QStringLiteral("NUMERO"), db::FieldType::Integer);
    // "S": a stored cheque (NUMERO is its own number); "N": a new one,
    // numbered only when it is written.
    cheques.addField(QStringLiteral("ARMAZENADO"), db::FieldType::Char, 1);
    cheques.open();

    auto* raiz = new QVBoxLayout(this);
    dbcheques = GradeChequesReceber(this, QStringLiteral("dbcheques"));
    // The model gets its columns only in screenShown(), because they depend on whether the company
    // asks for the collection instruction.
    modelo_ = new ui::DataTableModel(cheques, dbcheques);
    raiz->addWidget(dbcheques, 1);

    // The row being typed, under the list.
    auto* linha = new QHBoxLayout();
    // The addresses of five members are handed over so that the helper can set them; the
    // connections further down dereference these fields, so this call has to come first.
    FolhaChequeEmLinhaReceber(this, linha, QStringLiteral("Banco"),
                              {&edtbanco, &edtnome_banco, &edtagencia, &edtnumero_conta, &edtnumero_cheque});
    edtvencimento = CampoEmLinhaReceber(this, linha, QStringLiteral("Vencimento"), QStringLiteral("edtvencimento"), 90);
    // With this mask an untouched field does not read as empty, since Qt still returns the
    // slashes. A missing date is therefore detected by asking whether the parsed date is valid,
    // not with isEmpty().
    edtvencimento->setInputMask(QStringLiteral("99/99/9999;_"));
    edtvalor = CampoEmLinhaReceber(this, linha, QStringLiteral("Valor"), QStringLiteral("edtvalor"), 90);
    edtvalor->setAlignment(Qt::AlignRight);
    ui::takesTypedNumber(edtvalor, QStringLiteral("Valor"));
    edttitular = CampoEmLinhaReceber(this, linha, QStringLiteral("Nome do Títular"), QStringLiteral("edttitular"), 220);
    edttitular->setMaxLength(50);
    MaiusculasAoDigitar(edttitular);
    edtinstrucao = CampoEmLinhaReceber(this, linha, QStringLiteral("I.C."), QStringLiteral("edtinstrucao"), 45);
    // The helper returns only the edit, so its label is found by its text in order to be hidden
    // along with it. Changing the caption above without changing it here leaves lblinstrucao
    // unset, a case screenShown() tests for.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == QLatin1String("I.C."))
            lblinstrucao = l;
    raiz->addLayout(linha);

    auto* grade = new QGridLayout();
    CabecalhoReceber cab(this, grade, 4);
    edtconta = cab.campo(QStringLiteral("Conta"), QStringLiteral("edtconta"), 1, false);
    edtdescricao_conta = cab.campo(QStringLiteral("Descrição da Conta / Caixa"), QStringLiteral("edtdescricao_conta"), 3);
    edtdata_baixa = cab.campo(QStringLiteral("Data Baixa"), QStringLiteral("edtdata_baixa"), 1, false);
    edtdata_baixa->setInputMask(QStringLiteral("99/99/9999;_"));
    edttotal = cab.campo(QStringLiteral("R$ Total"), QStringLiteral("edttotal"));
    edtdesconto = cab.campo(QStringLiteral("R$ Desconto"), QStringLiteral("edtdesconto"), 1, false);
    ui::takesTypedNumber(edtdesconto, QStringLiteral("R$ Desconto"));
    edtsaldo = cab.campo(QStringLiteral("R$ Saldo"), QStringLiteral("edtsaldo"));
    edtsaldo_atual = cab.campo(QStringLiteral("Saldo Atual ==>"), QStringLiteral("edtsaldo_atual"));
    // These are the fields of this block that the user types in; the filter brings them the
    // Escape, F3, F4 and navigation handling of eventFilter().
    for (QLineEdit* e : {edtconta, edtdata_baixa, edtdesconto})
        e->installEventFilter(this);
    for (QLineEdit* e : {edttotal, edtdesconto, edtsaldo, edtsaldo_atual})
        e->setAlignment(Qt::AlignRight);
    MaiusculasAoDigitar(edtconta);
    raiz->addLayout(grade);

    BotoesRodapeReceber(this, raiz,
                        {{QStringLiteral("Baixar"), QStringLiteral("btnbaixar"), &btnbaixar},
                         {QStringLiteral("Limpar"), QStringLiteral("btnlimpar"), &btnlimpar},
                         {QStringLiteral("Sair"), QStringLiteral("btnsair"), &btnsair}});
    // The save leaves the field being typed in first: what it refuses stops the save.
    declareAction(QStringLiteral("baixar"), {[this](ui::Trigger) { baixar(); }, btnbaixar, 0, false, true});
    connect(btnlimpar, &QPushButton::clicked, this, &Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::limpar);
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    connect(edtbanco, &QLineEdit::editingFinished, this,
            &Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::saiuBanco);
    // Any part of the cheque leaf may be the last one corrected, so leaving each of them repeats
    // the search. The bank takes part through saiuBanco(), which reads its name first.
    for (QLineEdit* e : {edtagencia, edtnumero_conta, edtnumero_cheque})
        connect(e, &QLineEdit::editingFinished, this,
                &Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::procurarChequeGuardado);
    connect(edtvencimento, &QLineEdit::editingFinished, this,
            &Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::saiuVencimento);
    connect(edtconta, &QLineEdit::editingFinished, this,
            &Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::saiuConta);
    connect(edtinstrucao, &QLineEdit::editingFinished, this,
            &Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::saiuInstrucao);
    // Enter in "Agência" of a row without a bank ends the list; in the row's
    // last field ("I.C." when the company asks for it) it takes the cheque.
    EnterNaAgenciaFolhaCheque(this, edtbanco, edtagencia, [this] { edtconta->setFocus(); });
    // exigeInstrucao_ is tested when Enter is pressed, not when the hook is installed, because it
    // receives its value only in screenShown().
    AoEnterNoCampo(this, edttitular, [this] {
        if (exigeInstrucao_)
            keys().moveFocus(true);
        else
            aceitarLinha();
    });
    AoEnterNoCampo(this, edtinstrucao, [this] { aceitarLinha(); });
    resize(1000, 520);
}

// Reads the company's parameter, shapes the grid and the row to match it, and starts with an empty
// list. The parameter has to be read first: the columns, the "I.C." field and the checks in
// aceitarLinha() all follow it.
void Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::screenShown()
{
    exigeInstrucao_ = ParametroAtivo(parsis::Coluna::OBRIGA_INSTRUCAO_CHEQUE_REC);
    // The holder's column is 265 wide alone, or 220 when the 45 of "I.C." stands beside it, so the
    // grid keeps the same total width in both layouts.
    QList<ui::ColumnSpec> colunas = {
        {QStringLiteral("BANCO"), QStringLiteral("Banco"), 50},
        {QStringLiteral("NOME_BANCO"), QStringLiteral("Nome do Banco"), 160},
        {QStringLiteral("AGENCIA"), QStringLiteral("Agência"), 70},
        {QStringLiteral("NUMERO_CONTA"), QStringLiteral("Nº Conta"), 100},
        {QStringLiteral("NUMERO_CHEQUE"), QStringLiteral("Nº Cheque"), 80},
        {QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento"), 85},
        {QStringLiteral("VALOR"), QStringLiteral("Valor"), 90, {}, QStringLiteral(",0.00")},
        {QStringLiteral("TITULAR"), QStringLiteral("Nome do Títular"), exigeInstrucao_ ? 220 : 265},
    };
    if (exigeInstrucao_)
        colunas.append({QStringLiteral("INSTRUCAO_COBRANCA"), QStringLiteral("I.C."), 45});
    colunas.append({QStringLiteral("NUMERO"), QStringLiteral("Número"), 65});
    modelo_->setColumns(colunas);
    dbcheques->setModel(modelo_);
    modelo_->setupView(dbcheques);
    edtinstrucao->setVisible(exigeInstrucao_);
    if (lblinstrucao)
        lblinstrucao->setVisible(exigeInstrucao_);
    limpar();
}

// Empties the global list of marked titles on closing, whether or not anything was settled, so the
// marks do not carry over to another opening. baixar() copies the list into its request before it
// closes the screen.
void Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::screenClosing()
{
    TitulosMarcadosBaixaCheques.clear();
}

// Starts over: list, row, discount, balance and date. The account and its description are left as
// typed. The balance must be set before atualizarSaldos(), which reads it back from the field's
// text.
void Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::limpar()
{
    cheques.emptyTable();
    limparLinha();
    edtdesconto->clear();
    // The marked titles' balance wins when there is one, otherwise the customer's whole balance is
    // used: 300.00 marked out of 1,000.00 shows 300.00, and nothing marked shows 1,000.00.
    // baixar() repeats this test to choose which titles to settle, so the two must stay alike.
    edtsaldo->setText(FormatarValorReceber(SaldoTitulosSelecionados > 0 ? SaldoTitulosSelecionados : SaldoCliente));
    edtdata_baixa->setText(HojeEstacao().toString(QStringLiteral("dd/MM/yyyy")));
    atualizarSaldos();
    edtbanco->setFocus();
}

void Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::limparLinha()
{
    // Forgetting the stored cheque goes together with unlocking the fields below;
    // mostrarGuardado() sets both, and a row left half reset would treat the next cheque typed as
    // the previous one.
    guardado_ = 0;
    for (QLineEdit* e : {edtbanco, edtnome_banco, edtagencia, edtnumero_conta, edtnumero_cheque, edtvencimento,
                         edtvalor, edttitular, edtinstrucao})
        e->clear();
    // A stored cheque's value, date and holder are corrected on its own screen.
    for (QLineEdit* e : {edtvencimento, edtvalor, edttitular})
        e->setReadOnly(false);
}

// Sums the values as they stand in the list, which for a stored cheque may differ from its own
// value. Rounding at every step keeps binary residue from building up, as in 0.1 + 0.2, which a
// double does not hold as exactly 0.3. An empty list gives 0.
double Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::total() const
{
    double t = 0;
    for (int i = 0; i < modelo_->rowCount(); ++i)
        t = os::roundMoney(t + modelo_->value(i, QStringLiteral("VALOR")).toDouble());
    return t;
}

// Must be called after every change to the list, as nothing else refreshes these two fields. The
// current balance goes negative when the cheques exceed the debt: 500.00 less 620.00 shows
// -120.00. The discount does not enter into it.
void Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::atualizarSaldos()
{
    const double t = total();
    edttotal->setText(FormatarValorReceber(t));
    edtsaldo_atual->setText(FormatarValorReceber(os::parseNumber(edtsaldo->text()) - t));
}

// The search for a stored cheque runs only after a bank was read and the field is not empty, so
// leaving a blank bank field does not start it.
void Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::saiuBanco()
{
    if (LerBancoNosCampos(edtbanco, edtnome_banco, QStringLiteral("Banco"), false) && !edtbanco->text().isEmpty())
        procurarChequeGuardado();
}

// Fills the row from a stored cheque and remembers its number in guardado_. setText() does not
// emit editingFinished, so filling the fields does not set off another search. The instruction is
// not filled in and stays for the user to type.
void Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::mostrarGuardado(const SituacaoChequeBaixa& c)
{
    guardado_ = c.numero;
    edtbanco->setText(QString::number(c.banco));
    edtnome_banco->setText(c.nomeBanco);
    edtagencia->setText(c.agencia);
    edtnumero_conta->setText(c.numeroConta);
    edtnumero_cheque->setText(QString::number(c.numeroCheque));
    edtvencimento->setText(c.vencimento.toString(QStringLiteral("dd/MM/yyyy")));
    edtvalor->setText(FormatarValorReceber(c.valor));
    edttitular->setText(c.titular);
    // Its value in the list may differ: the settlement uses it, the cheque keeps its own.
    edtvalor->setReadOnly(false);
    for (QLineEdit* e : {edtvencimento, edttitular})
        e->setReadOnly(true);
}

// Looks up the four parts of the leaf and has three outcomes. A match refills the whole row, value
// included. No match after a stored cheque was shown turns the row into a new cheque, keeping the
// text but unlocking the fields. No match on a row that was already new changes nothing.
void Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::procurarChequeGuardado()
{
    db::Transaction tr(dm->Interbase);
    const int numero = ProcurarFolhaCheque(tr, InteiroDigitadoReceber(edtbanco), edtagencia->text().trimmed(),
                                           edtnumero_conta->text().trimmed(), InteiroDigitadoReceber(edtnumero_cheque));
    const auto c = numero > 0 ? LerSituacaoChequeBaixa(tr, numero) : std::nullopt;
    tr.commit();
    if (c) {
        mostrarGuardado(*c);
    } else if (guardado_ > 0) {
        // The leaf typed is no longer the stored cheque's: a new cheque.
        guardado_ = 0;
        for (QLineEdit* e : {edtvencimento, edtvalor, edttitular})
            e->setReadOnly(false);
    }
}

void Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::saiuVencimento()
{
    ConferirDataDigitada(edtvencimento,
                         QStringLiteral("Data da Vencimento do Cheque não informado ou inválido. Verifique..."));
}

void Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::saiuConta() { LerContaNosCampos(edtconta, edtdescricao_conta, QStringLiteral("Conta")); }

// F4 in the bank field. The choice comes back as the parts of a leaf, not as a cheque number, so
// it is searched for again before its present state is shown. Cancelling returns before
// limparLinha() and leaves the row as typed.
void Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::escolherCheque()
{
    const auto escolhido = ConsultarChequeRecebido(ListaInicialCheques::Pendentes);
    if (!escolhido)
        return;
    db::Transaction tr(dm->Interbase);
    const int numero = ProcurarFolhaCheque(tr, escolhido->banco, escolhido->agencia, escolhido->numeroConta,
                                           escolhido->numeroCheque);
    const auto c = numero > 0 ? LerSituacaoChequeBaixa(tr, numero) : std::nullopt;
    tr.commit();
    limparLinha();
    if (c)
        mostrarGuardado(*c);
    else
        edtvalor->setText(FormatarValorReceber(0));
    edtagencia->setFocus();
}

void Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::cadastrarCheque()
{
    RestaurarTelaAtiva restaurar{windowTitle()};
    AbrirFormulario(QStringLiteral("Tfrmmov_cheque_recebido_contas_receber"), nullptr, true);
}

// The result matters only to aceitarLinha(), which stops on false; the editingFinished connection
// ignores it. There is no description field to fill, hence the null pointer.
bool Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::saiuInstrucao()
{
    return LerCadastroNosCampos(cadastros::instrucaoCobranca(), edtinstrucao, nullptr, QStringLiteral("I.C."));
}

void Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::escolherInstrucao()
{
    // A chosen code is read again through saiuInstrucao(), so it passes the same check as a typed
    // one.
    if (PesquisarNoCampo(cadastros::instrucaoCobranca(), edtinstrucao, nullptr, windowTitle()))
        saiuInstrucao();
}

void Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::cadastrarInstrucao()
{
    {
        // The inner block ends this guard's life before TelaAtual is set below, so whatever its
        // destructor puts back cannot override that assignment.
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmcad_instrucao_cobranca"), nullptr, true);
    }
    // The settlement is recorded under the receivables' screen code.
    TelaAtual = CodigoTelaSistema(QStringLiteral("frmmov_contas_receber"));
}

// Moves the typed row into the list and returns true only when a record was appended, which
// baixar() relies on. The leaf is searched for again instead of trusting guardado_, since Enter
// may arrive before the field's own leave step has run. A stored cheque is checked for whether it
// may be used here; a new one is checked field by field.
bool Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::aceitarLinha()
{
    // Enter in the last field accepts the row before the field is left.
    // A bank or an instruction typed that is not on file is refused where
    // it was typed, the row kept.
    if (exigeInstrucao_ && !saiuInstrucao())
        return false;
    if (!LerBancoNosCampos(edtbanco, edtnome_banco, QStringLiteral("Banco"), false))
        return false;
    const int banco = InteiroDigitadoReceber(edtbanco);
    db::Transaction tr(dm->Interbase);
    // Besides proving that the bank exists, this record supplies the name written to the list and
    // used in the duplicate message.
    const auto b = BuscarCadastro(tr, cadastros::banco(), banco);
    if (!b) {
        // A row without a known bank never enters the list.
        tr.commit();
        limparLinha();
        return false;
    }
    const int numero = ProcurarFolhaCheque(tr, banco, edtagencia->text().trimmed(), edtnumero_conta->text().trimmed(),
                                           InteiroDigitadoReceber(edtnumero_cheque));
    const auto guardado = numero > 0 ? LerSituacaoChequeBaixa(tr, numero) : std::nullopt;
    // The reading ends here, before any refusal can open a message box, so no transaction stays
    // open while the user reads it.
    tr.commit();
    // Returns false in every case, so that each check can show its message, place the cursor and
    // leave the method in one statement.
    auto recusar = [&](const QString& mensagem, QLineEdit* campo) {
        MensagemAtencao(mensagem);
        campo->setFocus();
        return false;
    };
    if (guardado) {
        // An empty text means the stored cheque may be used for this customer and reference. Any
        // other text is shown as the reason, and the row is cleared because correcting its fields
        // would not make that cheque usable.
        const QString recusa = RecusaChequeBaixa(*guardado, cliente_, ReferenciaContaCorrente);
        if (!recusa.isEmpty()) {
            limparLinha();
            return recusar(recusa, edtbanco);
        }
        for (int i = 0; i < modelo_->rowCount(); ++i)
            if (modelo_->value(i, QStringLiteral("ARMAZENADO")).toString() == QLatin1String("S")
                && modelo_->value(i, QStringLiteral("NUMERO")).toInt() == guardado->numero) {
                limparLinha();
                return recusar(QStringLiteral("O Cheque do Cliente já foi utilizado em outra baixa. Verifique..."),
                               edtbanco);
            }
        // Rounding comes before the test, so a fraction that rounds away to nothing is refused
        // like a zero.
        const double valor = os::roundMoney(ui::typedNumber(edtvalor));
        if (valor <= 0)
            return recusar(QStringLiteral("Valor do Cheque não Informado. Verifique..."), edtvalor);
        // The leaf, date and holder come from the stored record, not from the fields. Only the
        // value and the instruction are taken from what was typed.
        cheques.appendRecord({guardado->banco, b->nome, guardado->agencia, guardado->numeroConta,
                              guardado->numeroCheque, guardado->vencimento, valor,
                              guardado->titular, exigeInstrucao_ ? InteiroDigitadoReceber(edtinstrucao) : 0,
                              guardado->numero, QStringLiteral("S")});
    } else {
        // A new cheque's checks follow the order of the fields on screen and stop at the first
        // failure. The row is kept, so only the field in question needs correcting.
        if (edtagencia->text().trimmed().isEmpty())
            return recusar(QStringLiteral("Agência do Cheque não Informado. Verifique..."), edtagencia);
        if (edtnumero_conta->text().trimmed().isEmpty())
            return recusar(QStringLiteral("Número da Conta do Cheque não Informado. Verifique..."), edtnumero_conta);
        if (InteiroDigitadoReceber(edtnumero_cheque) <= 0)
            return recusar(QStringLiteral("Número do Cheque não Informado. Verifique..."), edtnumero_cheque);
        if (!DataDigitadaReceber(edtvencimento).isValid())
            return recusar(QStringLiteral("Vencimento do Cheque não Informado. Verifique..."), edtvencimento);
        const double valor = os::roundMoney(ui::typedNumber(edtvalor));
        if (valor <= 0)
            return recusar(QStringLiteral("Valor do Cheque não Informado. Verifique..."), edtvalor);
        // Here the instruction has to be present; the check at the top of the method concerns the
        // code that was typed.
        if (exigeInstrucao_ && edtinstrucao->text().trimmed().isEmpty())
            return recusar(QStringLiteral("Instrução de Cobraça do Cheque não Informado. Verifique..."), edtinstrucao);
        // The same leaf twice in the list.
        for (int i = 0; i < modelo_->rowCount(); ++i)
            if (modelo_->value(i, QStringLiteral("BANCO")).toInt() == banco
                && modelo_->value(i, QStringLiteral("AGENCIA")).toString() == edtagencia->text().trimmed()
                && modelo_->value(i, QStringLiteral("NUMERO_CONTA")).toString() == edtnumero_conta->text().trimmed()
                && modelo_->value(i, QStringLiteral("NUMERO_CHEQUE")).toInt()
                       == InteiroDigitadoReceber(edtnumero_cheque))
                return recusar(QStringLiteral("O Nr. do Cheque %1 %2 já se encontra lançado no sistema")
                                   .arg(InteiroDigitadoReceber(edtnumero_cheque))
                                   .arg(b->nome),
                               edtnumero_cheque);
        // Texts are trimmed on the way in, which is what lets the duplicate test above compare
        // them with the trimmed fields. Number 0 goes with "N", so a new cheque cannot be mistaken
        // for a stored one by its number.
        cheques.appendRecord({banco, b->nome, edtagencia->text().trimmed(), edtnumero_conta->text().trimmed(),
                              InteiroDigitadoReceber(edtnumero_cheque), DataDigitadaReceber(edtvencimento), valor,
                              edttitular->text().trimmed().toUpper(),
                              exigeInstrucao_ ? InteiroDigitadoReceber(edtinstrucao) : 0, 0, QStringLiteral("N")});
    }
    limparLinha();
    atualizarSaldos();
    edtbanco->setFocus();
    return true;
}

// Takes the selected cheque out of the in-memory list only; a stored cheque remains as it is in
// the database. Without a valid selection nothing is asked.
void Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::excluirLinha()
{
    const int linha = dbcheques->currentIndex().isValid() ? dbcheques->currentIndex().row() : -1;
    if (linha < 0 || linha >= modelo_->rowCount())
        return;
    if (!Confirmar(QStringLiteral("Confirma a exclusão do Cheque Recebido ?")))
        return;
    // Grid rows count from 0 and records from 1, so the third line, row 2, is record 3.
    cheques.setRecNo(linha + 1);
    cheques.remove();
    atualizarSaldos();
    edtbanco->setFocus();
}

// Runs in a fixed order: take in the row being typed, check the whole, build the request, ask
// about the excess, write, log, close. Every question comes before the writing transaction, so it
// never waits for the user. Each early return leaves the screen open with its list, ready to be
// corrected and tried again.
void Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::baixar()
{
    TituloTelaAtiva = windowTitle();
    // A cheque typed in the row and not entered goes in first, as Enter
    // takes it; a refused one stops the settlement with it on screen.
    if (!LancarChequeDigitado({edtbanco, edtagencia, edtnumero_conta, edtnumero_cheque, edtvencimento, edtvalor,
                               edttitular},
                              [this] { return aceitarLinha(); },
                              QStringLiteral("Banco não Informado ou Inexistente. Verifique...")))
        return;
    // From here on only the list counts; the row is emptied so that nothing left in it seems to
    // belong to the settlement.
    limparLinha();
    const int conta = InteiroDigitadoReceber(edtconta);
    bool contaExiste = false;
    std::optional<ContaInfo> infoConta;
    {
        db::Transaction tr(dm->Interbase);
        infoConta = LerContaReceber(tr, conta);
        contaExiste = infoConta.has_value();
        tr.commit();
    }
    const double saldo = os::parseNumber(edtsaldo->text());
    const double totalCheques = total();
    const double desconto = os::roundMoney(ui::typedNumber(edtdesconto));
    const QDate data = DataDigitadaReceber(edtdata_baixa);
    // The balance, total and discount passed here are the screen's own figures. The answer carries
    // a message and the object name of the field at fault, so renaming a field in the constructor
    // also affects where the cursor lands.
    const ConferenciaCheques c =
        ConferirBaixaCheques(modelo_->rowCount(), contaExiste, data, saldo, totalCheques, desconto);
    if (!c.erro.isEmpty()) {
        MensagemAtencao(c.erro);
        // The grid is not typed in, so an error about the list sends the cursor to the first field
        // of the row instead.
        if (c.campo == QLatin1String("dbcheques"))
            edtbanco->setFocus();
        else if (auto* w = findChild<QWidget*>(c.campo))
            w->setFocus();
        return;
    }
    PedidoBaixaCheques p;
    p.cliente = cliente_;
    // The same test as in limpar(), so the titles sent are those whose balance was on screen. With
    // an empty list no balance is passed along either; otherwise saldoLido carries the figure the
    // user saw.
    p.marcados = SaldoTitulosSelecionados > 0 ? TitulosMarcadosBaixaCheques : QList<ChaveTitulo>{};
    p.saldoLido = p.marcados.isEmpty() ? 0 : SaldoTitulosSelecionados;
    p.conta = conta;
    p.data = data;
    p.hoje = HojeEstacao();
    p.graceDias = ParsisEmpresaAtual().inteiro(parsis::Coluna::JUROS_DIAS_ATRAZO);
    p.desconto = desconto;
    p.referencia = ReferenciaContaCorrente;
    for (int i = 0; i < modelo_->rowCount(); ++i) {
        auto v = [&](const char* campo) { return modelo_->value(i, QString::fromLatin1(campo)); };
        ChequeBaixa ch;
        ch.armazenado = v("ARMAZENADO").toString() == QLatin1String("S");
        // Only a stored cheque carries its number into the request; a new one goes with 0.
        ch.numero = ch.armazenado ? v("NUMERO").toInt() : 0;
        ch.banco = v("BANCO").toInt();
        ch.agencia = v("AGENCIA").toString();
        ch.numeroConta = v("NUMERO_CONTA").toString();
        ch.numeroCheque = v("NUMERO_CHEQUE").toInt();
        ch.vencimento = v("VENCIMENTO").toDate();
        ch.valor = v("VALOR").toDouble();
        ch.titular = v("TITULAR").toString();
        ch.instrucaoCobranca = v("INSTRUCAO_COBRANCA").toInt();
        p.cheques.append(ch);
    }
    // The excess is never left unapplied: asked before anything is written.
    ValorExcedente = std::max(0.0, os::roundMoney(totalCheques - saldo));
    // Declared outside the block below because the request keeps a pointer to it, which must stay
    // valid until BaixarTitulosCheques() has run.
    std::optional<AdiantamentoRecebimento> adiantamento;
    // Cheques of 620.00 against a balance of 500.00 leave 120.00 and open the question; 450.00
    // gives 0 and goes straight on to the writing. The discount plays no part in this difference.
    if (ValorExcedente > 0) {
        Tfrmselecao_cheque_recebido_valor_maior_saldo excesso(this);
        excesso.habilitarOpcao(1, ParametroAtivo(parsis::Coluna::CALCULA_JUROS_CH_COMISSAO_VEND));
        ui::dialogService().execDialog(excesso);
        // The dialog's option number is cast directly, so its numbering and the values of
        // OpcaoExcedente must be kept in step.
        p.opcao = static_cast<OpcaoExcedente>(excesso.opcao());
        p.excedente = ValorExcedente;
        int chequeExcesso = p.cheques.last().numeroCheque;
        {
            // The advance names the cheque that carries the excess.
            db::Transaction tr(dm->Interbase);
            // The cheque is found by its position in the request; a position outside the list
            // falls back to the last cheque.
            chequeExcesso = p.cheques.value(ChequeDoExcedente(tr, p), p.cheques.last()).numeroCheque;
            tr.commit();
        }
        if (p.opcao == OpcaoExcedente::Troco) {
            RotuloPesquisa = QStringLiteral("Informe a Conta para Debitar o Troco");
            ModoPesquisa = QStringLiteral("n");
            TextoPesquisa.clear();
            // The leading "0" turns an empty answer into 0 without changing a number: "12" becomes
            // "012", which still reads as 12. When the search is cancelled, contaTroco keeps its
            // initial value.
            if (MostrarConsulta())
                p.contaTroco = (QStringLiteral("0") + TextoPesquisa.trimmed()).toInt();
            TextoPesquisa.clear();
        } else if (p.opcao == OpcaoExcedente::Adiantamento) {
            HistoricoContaCorrente =
                QStringLiteral("Adiantamento referente Cobrança Cheque Nº %1").arg(chequeExcesso);
            ContaAtual = 0;
            adiantamento = PedirAdiantamentoDoExcedente(cliente_, HistoricoContaCorrente, ValorExcedente, 0);
            // No advance typed: nothing is settled, the list stays to go on with.
            if (!adiantamento) {
                ValorExcedente = 0;
                return;
            }
            // Points into the local optional, which also receives its number after the commit for
            // the log.
            p.adiantamento = &*adiantamento;
        }
    }
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Without waiting, a record locked by another user makes the operation fail at once
        // instead of leaving this one hanging under the wait cursor.
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        const ResultadoBaixaCheques r = BaixarTitulosCheques(tr, p);
        tr.commit();
        QApplication::restoreOverrideCursor();
        // Logged only after the commit, so the log does not report a settlement that failed to be
        // stored.
        GravarLogsReceber(r.receber);
        // The advance gets its number from the settlement itself, so the number is filled in here
        // before the log reference is built from it.
        if (r.adiantamento > 0 && adiantamento) {
            adiantamento->numero = r.adiantamento;
            GravarLogSistema(UsuarioAtual, TelaAtual, ReferenciaLogAdiantamento(*adiantamento),
                             QStringLiteral("Inclusão"), QString());
        }
    } catch (const ErroReceber& e) {
        // The wait cursor is removed before the message is shown, and the transaction object has
        // already been destroyed as the exception left the try block. The list stays on screen.
        QApplication::restoreOverrideCursor();
        ValorExcedente = 0;
        MensagemAtencao(e.mensagem());
        return;
    }
    ValorExcedente = 0;
    close();
}

// Tests run from the most general to the most particular: Escape from any watched object, then the
// grid, the F3 and F4 keys of single fields, the leaf's agency handling and general navigation.
// Returning true consumes the key, so an earlier test hides it from the later ones.
bool Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (objeto == dbcheques) {
            if (k->key() == Qt::Key_Delete && !(k->modifiers() & Qt::ControlModifier)) {
                excluirLinha();
                return true;
            }
            // Ctrl+Delete is swallowed, so it neither removes the line nor reaches the grid.
            if (k->key() == Qt::Key_Delete)
                return true;
            // Other keys go on to the grid itself and skip the field navigation below, which would
            // otherwise compete with its arrow keys.
            return false;
        }
        if (objeto == edtbanco && k->key() == Qt::Key_F4) {
            escolherCheque();
            return true;
        }
        if (objeto == edtbanco && k->key() == Qt::Key_F3) {
            cadastrarCheque();
            return true;
        }
        if (objeto == edtconta && k->key() == Qt::Key_F4) {
            // A local copy of the account's lookup definition is changed so that this search takes
            // the name index as its alternative; other users of the definition are not affected.
            CadastroCodigo conta = CadastroContaCorrente();
            conta.indiceAlternativo = conta.indiceNome;
            if (PesquisarNoCampo(conta, edtconta, edtdescricao_conta, windowTitle()))
                saiuConta();
            return true;
        }
        if (objeto == edtconta && k->key() == Qt::Key_F3) {
            {
                // The block closes the guard before TelaAtual is set, as in cadastrarInstrucao().
                RestaurarTelaAtiva restaurar{windowTitle()};
                AbrirFormulario(QStringLiteral("Tfrmcad_conta_corrente"), nullptr, true);
            }
            TelaAtual = CodigoTelaSistema(QStringLiteral("frmmov_contas_receber"));
            return true;
        }
        if (objeto == edtinstrucao && k->key() == Qt::Key_F4) {
            escolherInstrucao();
            return true;
        }
        if (objeto == edtinstrucao && k->key() == Qt::Key_F3) {
            cadastrarInstrucao();
            return true;
        }
        // The agency's own handling comes before general navigation, which could otherwise take
        // the same key first.
        if (TeclaAgenciaFolhaCheque(objeto, k, edtbanco, edtagencia))
            return true;
        if (NavegarCamposReceber(this, k))
            return true;
    }
    return ui::Screen::eventFilter(objeto, evento);
}
