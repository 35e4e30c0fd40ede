/*
 * Keeps payment schedules for accounts payable: one record with account, form of payment and
 * dates, plus the titles tied to it. The base form loads and stores the record as
 * declaracaoProgramacao describes, and calls the overrides here to check it, to release its titles
 * before a deletion and to refresh the screen after a load. lerMembros fills membros_ and the grid
 * in one pass, so a grid row number is also an index into membros_. Titles join through consultar,
 * which saves before it opens the picker, and leave through retirarTitulo. Picking titles,
 * deleting the schedule and rewriting its row are refused once its status is no longer pending.
 */
#include "payables/umov_programacao_pagamento_contas_pagar.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "payables/operacao_pagar.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "treasury/campos_tesouraria.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"

#include <QFocusEvent>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Describes the schedule's table to the base form, keyed by NUMERO. The four columns in campos are
// the ones the user fills in; STATUS and DATA_BAIXA are listed apart in camposLeitura, since no
// input on this form edits them.
DeclaracaoCadastro declaracaoProgramacao()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("PROGRAMACAO_PAGAMENTO_PAGAR");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("STATUS");
    d.rotuloDescricao.clear();
    d.descricaoObrigatoria = false;
    d.campos = {QStringLiteral("EMISSAO"), QStringLiteral("DATA_AGENDAMENTO"), QStringLiteral("CONTA"),
                QStringLiteral("FORMA_PAGAMENTO")};
    d.camposLeitura = {QStringLiteral("STATUS"), QStringLiteral("DATA_BAIXA")};
    // A new record starts as pending, the same value status() falls back to and the aposEscrever
    // hook stores.
    d.padroes = {{QStringLiteral("STATUS"), ProgramacaoPendente}};
    d.abreComConsulta = false;
    d.commitRetaining = true;
    d.novoRegistroSomentePeloBotao = true;
    return d;
}

// An invalid date gives an empty text, so a title without a date shows a blank cell.
QString dia(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

} // namespace

// Builds the inputs, grid and button, then installs the hook that guards each write. montar()
// comes last, when the fields, filters and hook are already in place.
Tfrmmov_programacao_pagamento_contas_pagar::Tfrmmov_programacao_pagamento_contas_pagar(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmmov_programacao_pagamento_contas_pagar"),
                       QStringLiteral("Programação de Pagamento das Contas a Pagar..."), declaracaoProgramacao(),
                       parent)
{
    lbCadastro->setText(QStringLiteral("Número"));
    lblstatus = new QLabel(this);
    QFont negrito = lblstatus->font();
    negrito.setBold(true);
    lblstatus->setFont(negrito);
    edttotal = new QLineEdit(this);
    edttotal->setObjectName(QStringLiteral("edttotal"));
    edttotal->setReadOnly(true);
    // The total is worked out from the titles, so the box is read-only and also left out of the
    // Tab order.
    edttotal->setFocusPolicy(Qt::NoFocus);
    edttotal->setAlignment(Qt::AlignRight);
    adicionarCampo(QStringLiteral("R$ Total"), edttotal);
    adicionarCampo(QString(), lblstatus);
    CampoReferencia conta;
    conta.cadastro = CadastroContaCorrente();
    conta.coluna = QStringLiteral("CONTA");
    conta.rotulo = QStringLiteral("Conta");
    edtconta = adicionarReferencia(conta);
    edtemissao = adicionarTexto(QStringLiteral("Emissão"), QStringLiteral("EMISSAO"), ui::CharCase::Normal);
    edtemissao->setObjectName(QStringLiteral("edtemissao"));
    edtdata_agendamento =
        adicionarTexto(QStringLiteral("Agendamento"), QStringLiteral("DATA_AGENDAMENTO"), ui::CharCase::Normal);
    edtdata_agendamento->setObjectName(QStringLiteral("edtdata_agendamento"));
    juntarNaLinha(edtemissao, edtdata_agendamento);
    CampoReferencia forma;
    forma.cadastro = cadastros::formaPagamento();
    forma.coluna = QStringLiteral("FORMA_PAGAMENTO");
    forma.rotulo = QStringLiteral("Forma Pagto");
    edtforma_pagamento = adicionarReferencia(forma);
    marcarObrigatorio(edtconta);
    marcarObrigatorio(edtforma_pagamento);
    RxDBGrid1 = new QTableWidget(0, 8, this);
    RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setHorizontalHeaderLabels({QStringLiteral("Doc"), QStringLiteral("Número"), QStringLiteral("Parc."),
                                          QStringLiteral("Razão Social / Nome do Fornecedor"), QStringLiteral("Emissão"),
                                          QStringLiteral("Vencimento"), QStringLiteral("Valor"), QStringLiteral("Saldo")});
    RxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGrid1->setColumnWidth(3, 280);
    // The form watches the grid for two events: Delete, which takes a title out, and focus coming
    // in, which saves the schedule.
    RxDBGrid1->installEventFilter(this);
    adicionarAbaixoDoFormulario(RxDBGrid1);
    btnconsultar = adicionarBotao(QStringLiteral("Consultar"), QStringLiteral("btnconsultar"), btnGravar);
    connect(btnconsultar, &QPushButton::clicked, this, [this] { consultar(); });
    edtemissao->installEventFilter(this);
    // Qt reports the main Enter key and the keypad one as different codes, so both are bound. The
    // binding is limited to the grid and moves on to the save button.
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier, [this] { btnGravar->setFocus(); }, false, RxDBGrid1});
    // Runs in the save's own transaction, right after the row is written. An insert goes on to set
    // STATUS to pending with the UPDATE; a change runs the SELECT instead, which finds a row only
    // when the stored status is something other than pending.
    query1->aposEscrever = [this](bool inserindo) {
        db::Query q(*trquery1, inserindo ? QStringLiteral("UPDATE PROGRAMACAO_PAGAMENTO_PAGAR SET STATUS = :PENDENTE "
                                                          "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO")
                                         : QStringLiteral("SELECT STATUS FROM PROGRAMACAO_PAGAMENTO_PAGAR WHERE EMPRESA "
                                                          "= :EMPRESA AND NUMERO = :NUMERO AND STATUS <> :PENDENTE"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("NUMERO", query1->field(QStringLiteral("NUMERO")).asInt());
        q.setString("PENDENTE", ProgramacaoPendente);
        if (inserindo) {
            q.execute();
            return;
        }
        // A schedule another station settled meanwhile is not changed.
        q.open();
        // A row here means the schedule left the pending state, and field 0 is the status it has
        // now, quoted in the message. The exception hands the refusal to the save that called the
        // hook; a plain return would let the change through.
        if (!q.isEmpty())
            throw ErroPagar(MensagemProgramacaoNaoPendente(query1->field(QStringLiteral("NUMERO")).asInt(),
                                                           q.field(0).asString()));
    };
    montar();
}

// Reads the status from the loaded record. With no open query, or an empty STATUS, the answer is
// pending, so a schedule not stored yet passes the status tests in podeExcluir and consultar.
QString Tfrmmov_programacao_pagamento_contas_pagar::status() const
{
    const QString s = query1->isActive() ? query1->field(QStringLiteral("STATUS")).asString() : QString();
    return s.isEmpty() ? ProgramacaoPendente : s;
}

// Copies the typed record into a ProgramacaoPagar and lets ConferirProgramacaoPagar judge it. An
// empty erro means the save may go on; otherwise the message is shown and the focus goes to the
// field at fault.
bool Tfrmmov_programacao_pagamento_contas_pagar::verificarCampos()
{
    const auto conta = query1->field(QStringLiteral("CONTA"));
    const auto forma = query1->field(QStringLiteral("FORMA_PAGAMENTO"));
    ProgramacaoPagar p;
    p.numero = codigoDigitado();
    p.conta = conta.asInt();
    p.formaPagamento = forma.asInt();
    // A null column becomes an invalid QDate, which is how the check can tell a missing date from
    // a real one.
    p.emissao = query1->field(QStringLiteral("EMISSAO")).isNull() ? QDate()
                                                                   : query1->field(QStringLiteral("EMISSAO")).asDate();
    p.agendamento = query1->field(QStringLiteral("DATA_AGENDAMENTO")).isNull()
                        ? QDate()
                        : query1->field(QStringLiteral("DATA_AGENDAMENTO")).asDate();
    p.status = status();
    // The two flags say whether an account and a form of payment were given: a code of 0, as from
    // an empty field, gives false.
    const ConferenciaProgramacaoPagar c = ConferirProgramacaoPagar(p, p.conta > 0, p.formaPagamento > 0);
    if (c.erro.isEmpty())
        return true;
    MensagemAtencao(c.erro);
    // An error tied to no field clears the screen. Otherwise campo is looked up as an object name,
    // as with "edtemissao", set in the constructor; the two reference fields are handled by hand
    // when that search finds nothing.
    if (c.campo.isEmpty())
        limpar();
    else if (auto* w = findChild<QWidget*>(c.campo))
        focar(w);
    else if (c.campo == QLatin1String("edtconta"))
        focar(edtconta);
    else
        focar(edtforma_pagamento);
    return false;
}

// Only a pending schedule may be deleted. The refusal also clears the screen, so the refused
// record does not stay open for editing.
bool Tfrmmov_programacao_pagamento_contas_pagar::podeExcluir()
{
    if (status() != ProgramacaoPendente) {
        MensagemAtencao(MensagemProgramacaoNaoPendente(codigoDigitado(), status()));
        limpar();
        return false;
    }
    return true;
}

// Releases the titles instead of deleting them: each keeps its row in PAGAR and loses only the
// schedule number, so it can be scheduled again. It works in the caller's transaction and does not
// commit, which ties the release to the deletion.
void Tfrmmov_programacao_pagamento_contas_pagar::excluirDetalhes(db::Transaction& tr)
{
    db::Query u(tr, QStringLiteral("UPDATE PAGAR SET NUMERO_PROGRAMACAO_PAGAMENTO = NULL WHERE EMPRESA = :EMPRESA AND "
                                   "NUMERO_PROGRAMACAO_PAGAMENTO = :NUMERO"));
    u.setInt("EMPRESA", EmpresaAtual);
    u.setInt("NUMERO", codigoDigitado());
    u.execute();
}

void Tfrmmov_programacao_pagamento_contas_pagar::registroCarregado()
{
    lerMembros();
}

// Reads the schedule and its titles again and redraws status, total and grid. It serves both a
// fresh load and the removal of a title.
void Tfrmmov_programacao_pagamento_contas_pagar::lerMembros()
{
    // The row's own number: the code field may not show it yet while a row loads.
    const db::Field campo = query1->field(QStringLiteral("NUMERO"));
    // Zero stands for no record. Nothing is then read, p stays empty, and the screen falls back to
    // pending, a blank total and no rows.
    const int numero = query1->isActive() && !campo.isNull() ? campo.asInt() : 0;
    std::optional<ProgramacaoPagar> p;
    {
        db::Transaction tr(dm->Interbase);
        p = numero > 0 ? LerProgramacaoPagar(tr, numero) : std::nullopt;
        membros_ = p ? TitulosProgramacaoPagar(tr, numero) : QList<TituloProgramacaoPagar>();
        if (tr.isActive())
            tr.commit();
    }
    lblstatus->setText(p ? p->status : ProgramacaoPendente);
    // A schedule without titles shows a blank total instead of a zero amount.
    edttotal->setText(p && !membros_.isEmpty() ? os::formatNumber(p->total, 2) : QString());
    // A valid settlement date disables the grid. A disabled widget gets no key presses or focus,
    // so neither Delete nor the save on entry can start from it.
    RxDBGrid1->setEnabled(!(p && p->dataBaixa.isValid()));
    RxDBGrid1->setRowCount(static_cast<int>(membros_.size()));
    for (int r = 0; r < membros_.size(); ++r) {
        const TituloProgramacaoPagar& t = membros_[r];
        // The order of these eight texts must follow the header labels set in the constructor,
        // because the position in the list is the column.
        const QStringList textos{t.chave.documento, QString::number(t.chave.numero), QString::number(t.chave.seq),
                                 t.nomeFornecedor, dia(t.emissao), dia(t.vencimento), os::formatNumber(t.valor, 2),
                                 os::formatNumber(t.saldo, 2)};
        for (int c = 0; c < textos.size(); ++c)
            RxDBGrid1->setItem(r, c, new QTableWidgetItem(textos[c]));
    }
}

QString Tfrmmov_programacao_pagamento_contas_pagar::referenciaLog(const QVariant& codigo) const
{
    return QStringLiteral("Numero..: %1 Conta..: %2").arg(codigo.toString(), edtconta->descriptionText().trimmed());
}

// Adds titles to the schedule. It needs a stored number to attach them to, so it saves first,
// opens the picker, then loads the record again to show what was chosen.
void Tfrmmov_programacao_pagamento_contas_pagar::consultar()
{
    if (status() != ProgramacaoPendente) {
        MensagemAtencao(MensagemProgramacaoNaoPendente(codigoDigitado(), status()));
        limpar();
        return;
    }
    // Titles join only a schedule that is stored: a save its checks stop
    // leaves the screen as typed, with no picker.
    bool gravou = false;
    // gravar's outcome is learned from the registroGravado signal. The lambda writes to a local
    // variable by reference, so the connection is cut as soon as the save returns and cannot
    // outlive it.
    const QMetaObject::Connection aviso =
        connect(this, &TfrmCadastroBase::registroGravado, this, [&gravou] { gravou = true; });
    gravar(ui::Trigger::Program);
    disconnect(aviso);
    if (!gravou || !registroExistente() || codigoDigitado() <= 0)
        return;
    // The picker gets its input through these shared globals: the schedule number and the search
    // mode, with texts and selection left by an earlier search cleared.
    NumeroDocumento = codigoDigitado();
    ModoPesquisa = QStringLiteral("n");
    TextoPesquisa.clear();
    IndicePesquisaNome.clear();
    IndicePesquisaAlternativo.clear();
    CodigoSelecionado = 0;
    {
        // The inner block ends this guard as soon as the picker call returns, before the schedule
        // is loaded again.
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmcons_contas_pagar_programacao_pagamento"), nullptr, true);
    }
    carregar(NumeroDocumento);
    btnGravar->setFocus();
}

// Takes the current title out of the schedule after a confirmation. The grid is read again
// whatever the outcome, so it shows what is stored.
void Tfrmmov_programacao_pagamento_contas_pagar::retirarTitulo()
{
    const int r = RxDBGrid1->currentRow();
    // currentRow is -1 when no cell is current, and Delete on an empty grid must do nothing.
    if (r < 0 || r >= membros_.size())
        return;
    if (!Confirmar(QStringLiteral("Confirma a exclusão do Item da Programação de Pagamento ?")))
        return;
    const int numero = codigoDigitado();
    // The key is copied because lerMembros replaces membros_ further down, which would leave a
    // reference into the list dangling.
    const ChaveTituloPagar chave = membros_[r].chave;
    NumeroDocumento = numero;
    OperarPagar([&](db::Transaction& tr) { RetirarTituloProgramacaoPagar(tr, numero, chave); });
    lerMembros();
    RxDBGrid1->setFocus();
}

bool Tfrmmov_programacao_pagamento_contas_pagar::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == RxDBGrid1 && evento->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Delete) {
            retirarTitulo();
            // The key press ends here, so the table does not handle Delete as well.
            return true;
        }
    }
    // Entering the member list stores the schedule first, with the save's
    // checks; the focus coming back after a message box is no entering.
    if (objeto == RxDBGrid1 && evento->type() == QEvent::FocusIn && !gravandoAoEntrar_) {
        if (ui::focusMovedByUser(evento)) {
            // gravar can show a message box, and closing it sends the focus back to the grid. The
            // flag keeps that second FocusIn from starting another save inside this one.
            gravandoAoEntrar_ = true;
            gravar(ui::Trigger::Program);
            gravandoAoEntrar_ = false;
        }
    }
    // Entering the issue date puts in today's date unless a valid one is there. For example,
    // "31/02/2024" has the right shape but is no real day, so it is replaced, while "15/03/2024"
    // stays.
    if (objeto == edtemissao && evento->type() == QEvent::FocusIn
        && !QDate::fromString(edtemissao->text(), QStringLiteral("dd/MM/yyyy")).isValid())
        edtemissao->setText(HojeEstacao().toString(QStringLiteral("dd/MM/yyyy")));
    return TfrmCadastroBase::eventFilter(objeto, evento);
}
