/*
 * Edits the portfolio titles of one document in a grid, one title to a row, each row saved on its
 * own. The list linhas_ runs beside the grid, the same index for the same row, with the sequence,
 * the received and altered marks and the title as last read. Typing goes through celulaAlterada,
 * which checks the cell, fills the related ones and marks the row; changing rows, Gravar, the Down
 * key on the last row or closing can then send the marked row through gravarLinha. While
 * carregando_ is true the grid's signals are ignored, so code can fill cells without marking rows.
 */
#include "receivables/umov_contas_receber_condicao_pagamento_vencimentos_carteira.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "receivables/campos_receber.h"
#include "receivables/umov_contas_receber_condicao_pagamento.h"
#include "services/erros.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/table_model.h"
#include "platform/ui/value_text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString FormatoDataCarteira = QStringLiteral("dd/MM/yyyy");

// A text in another format, or an impossible date such as 31/02/2024, gives an invalid QDate, so
// callers test isValid.
QDate dataCarteira(const QString& texto) { return QDate::fromString(texto.trimmed(), FormatoDataCarteira); }

// Tells a wrong date from an empty one: 31/02/2024 has digits and gets a message, while a blank
// text or one of slashes alone is cleared in silence.
bool temDigitoCarteira(const QString& texto)
{
    return std::any_of(texto.begin(), texto.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

// The signals are connected before carregar runs at the end, so the first load relies on
// carregando_ to keep the handlers quiet.
Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira::
    Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira(const DocumentoTitulos& documento, QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_contas_receber_condicao_pagamento_vencimentos_carteira"), parent),
      documento_(documento)
{
    setObjectName(QStringLiteral("frmmov_contas_receber_condicao_pagamento_vencimentos_carteira"));
    setWindowTitle(QStringLiteral("Vencimento dos Títulos a Receber..."));
    // Part of the screen that opened it: no access check of its own.
    setChecksAccess(false);
    TituloTelaAtiva = windowTitle();
    // Kept because TelaAtual is shared between screens: gravarLinha puts this value in place
    // around the log, and F3 sets it again after the account form.
    telaChamador_ = TelaAtual;
    AbrirParametrosEmpresa();
    auto* layout = new QVBoxLayout(this);
    dbreceber = new QTableWidget(0, 8, this);
    dbreceber->setObjectName(QStringLiteral("dbreceber"));
    dbreceber->setHorizontalHeaderLabels({QStringLiteral("Parc."), QStringLiteral("Emissão"), QStringLiteral("Dias"),
                                          QStringLiteral("Vencimento"), QStringLiteral("Valor"),
                                          QStringLiteral("Núm. Boleto (externo)"), QStringLiteral("Conta"),
                                          QStringLiteral("Descrição da Conta")});
    dbreceber->verticalHeader()->hide();
    dbreceber->setSelectionMode(QAbstractItemView::SingleSelection);
    dbreceber->setEditTriggers(QAbstractItemView::AllEditTriggers);
    const bool boletoExterno = ParametroAtivo(parsis::Coluna::UTILIZA_BOLETO_EXTERNO);
    // Hidden columns keep their index, so their cells are still filled and read; enterNaGrade has
    // to step over them.
    for (int c : {NumeroBoleto, Conta, DescricaoConta})
        dbreceber->setColumnHidden(c, !boletoExterno);
    // Widths in column order. They add up to 845, or 395 with the last three hidden, and the
    // resize below to 900 or 480 leaves room for either.
    const int larguras[] = {45, 95, 50, 95, 110, 150, 60, 240};
    for (int c = 0; c < 8; ++c)
        dbreceber->setColumnWidth(c, larguras[c]);
    dbreceber->installEventFilter(this);
    // In the grid Enter goes on as Tab does, cell by cell.
    AoEnterNoCampo(this, dbreceber, [this] { enterNaGrade(); });
    layout->addWidget(dbreceber);
    auto* botoes = new QHBoxLayout();
    botoes->addStretch(1);
    const auto lista = BotoesReceber(this, botoes,
                                     {{QStringLiteral("&Gravar"), QStringLiteral("btnGravar")},
                                      {QStringLiteral("&Limpar"), QStringLiteral("btnlimpar")},
                                      {QStringLiteral("&Sair"), QStringLiteral("btnSair")}});
    btnGravar = lista[0];
    btnlimpar = lista[1];
    btnSair = lista[2];
    layout->addLayout(botoes);
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnlimpar, &QPushButton::clicked, this, [this] { btnlimparClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    connect(dbreceber, &QTableWidget::cellChanged, this, [this](int l, int c) { celulaAlterada(l, c); });
    // Leaving an altered row saves it; moving between cells of the same row does not.
    connect(dbreceber, &QTableWidget::currentCellChanged, this, [this](int l, int c, int anterior, int) {
        if (carregando_)
            return;
        if (anterior >= 0 && anterior != l && anterior < linhas_.size() && linhas_[anterior].alterada) {
            // Read before the save, because a refused new row is removed from linhas_ and its
            // index would then name another row or none.
            const bool nova = linhas_[anterior].seq == 0;
            if (!gravarLinha() && nova)
                return;
        }
        // The save may have moved the current cell, so the grid is asked for it again; c serves
        // only when there is no current column.
        entrouColuna(dbreceber->currentRow(), dbreceber->currentColumn() >= 0 ? dbreceber->currentColumn() : c);
    });
    resize(boletoExterno ? 900 : 480, 360);
    carregar();
}

void Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira::screenShown()
{
    dbreceber->setFocus();
    if (dbreceber->rowCount() > 0)
        dbreceber->setCurrentCell(0, Emissao);
}

// Creates the item on first use. Changing the text fires cellChanged, so a caller that is not
// passing on typed input sets carregando_ first.
void Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira::texto(int linha, int coluna, const QString& valor)
{
    auto* item = dbreceber->item(linha, coluna);
    if (!item) {
        item = new QTableWidgetItem();
        dbreceber->setItem(linha, coluna, item);
    }
    item->setText(valor);
}

QString Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira::textoCelula(int linha, int coluna) const
{
    const auto* item = dbreceber->item(linha, coluna);
    return item ? item->text() : QString();
}

// Missing values show as empty cells, not as 0. Both callers' fills must run with carregando_ set,
// or the row would be marked as altered by its own loading.
void Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira::preencherLinha(int linha, const Titulo& t,
                                                                                   const QString& descricaoConta)
{
    texto(linha, Parc, t.seq > 0 ? QString::number(t.seq) : QString());
    texto(linha, Emissao, t.emissao.toString(FormatoDataCarteira));
    texto(linha, Dias, t.vencimento.isValid() ? QString::number(DiasAteVencimento(t.emissao, t.vencimento)) : QString());
    texto(linha, Vencimento, t.vencimento.toString(FormatoDataCarteira));
    texto(linha, Valor, t.valor > 0 ? os::formatNumber(t.valor, 2) : QString());
    texto(linha, NumeroBoleto, t.numeroBoleto);
    texto(linha, Conta, t.conta > 0 ? QString::number(t.conta) : QString());
    texto(linha, DescricaoConta, descricaoConta);
    // A title with a receipt date is greyed and locked whole. The parcel number and the account
    // description are locked in every row, as one comes from the save and the other from the
    // account.
    const bool recebido = t.dataRecebimento.isValid();
    for (int c = 0; c < dbreceber->columnCount(); ++c) {
        auto* item = dbreceber->item(linha, c);
        Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        if (!recebido && c != Parc && c != DescricaoConta)
            f |= Qt::ItemIsEditable;
        item->setFlags(f);
        item->setForeground(recebido ? QBrush(Qt::gray) : QBrush());
    }
}

void Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira::carregar()
{
    carregando_ = true;
    dbreceber->setRowCount(0);
    linhas_.clear();
    db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
    db::Query q(tr, QStringLiteral("SELECT R.SEQ, C.DESCRICAO FROM RECEBER R LEFT JOIN CONTA C ON C.EMPRESA = "
                                   "R.EMPRESA AND C.CADASTRO = R.CONTA WHERE R.EMPRESA = :EMPRESA AND R.DOCUMENTO = "
                                   ":DOCUMENTO AND R.CLIENTE = :CLIENTE AND R.NUMERO = :NUMERO AND R.SERIE = :SERIE "
                                   "ORDER BY R.SEQ"));
    VincularDocumentoTitulos(q, documento_);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const auto t = LerTitulo(tr, {documento_.tipoDocumento, documento_.cliente, documento_.numero,
                                      documento_.serie, q.field("SEQ").asInt()});
        // A title that cannot be read is skipped in the grid and in linhas_ alike, which keeps
        // their indexes equal.
        if (!t)
            continue;
        const int linha = dbreceber->rowCount();
        dbreceber->insertRow(linha);
        linhas_.append({t->seq, t->dataRecebimento.isValid(), false, *t});
        preencherLinha(linha, *t, q.field("DESCRICAO").asString());
    }
    tr.commit();
    carregando_ = false;
    // A document without titles starts with a new row.
    if (linhas_.isEmpty())
        novaLinha();
}

// Keeps at most one untouched new row at the end: when the last row is new and unaltered, the
// cursor just goes there. A sequence of 0 is what marks a row as new.
void Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira::novaLinha()
{
    if (!linhas_.isEmpty() && linhas_.last().seq == 0 && !linhas_.last().alterada) {
        dbreceber->setCurrentCell(linhas_.size() - 1, Emissao);
        return;
    }
    carregando_ = true;
    const int linha = dbreceber->rowCount();
    dbreceber->insertRow(linha);
    linhas_.append(LinhaGrade{});
    Titulo t;
    t.emissao = documento_.emissao;
    preencherLinha(linha, t, QString());
    carregando_ = false;
    // Done after carregando_ is cleared, so that the cell change is handled and an altered row
    // left behind gets saved.
    dbreceber->setCurrentCell(linha, Emissao);
}

// Drops what was typed: a new row is removed from the grid and the list, a stored one is read
// again from the database and its altered mark cleared.
void Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira::desfazerLinha(int linha)
{
    if (linha < 0 || linha >= linhas_.size())
        return;
    if (linhas_[linha].seq == 0) {
        carregando_ = true;
        dbreceber->removeRow(linha);
        linhas_.removeAt(linha);
        carregando_ = false;
        return;
    }
    db::Transaction tr(dm->Interbase);
    const auto t = LerTitulo(tr, {documento_.tipoDocumento, documento_.cliente, documento_.numero, documento_.serie,
                                  linhas_[linha].seq});
    const auto conta = t ? LerContaReceber(tr, t->conta) : std::nullopt;
    tr.commit();
    if (!t)
        return;
    carregando_ = true;
    linhas_[linha] = {t->seq, t->dataRecebimento.isValid(), false, *t};
    preencherLinha(linha, *t, conta ? conta->descricao : QString());
    carregando_ = false;
}

// Runs after each cell edit. It marks the row, checks the typed cell and keeps days, due date and
// account description in step with it.
void Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira::celulaAlterada(int linha, int coluna)
{
    if (carregando_ || linha < 0 || linha >= linhas_.size())
        return;
    linhas_[linha].alterada = true;
    // The cells filled below would call this method again without the flag. It is cleared only at
    // the end, so a return added inside the switch would leave the grid ignoring all later typing.
    carregando_ = true;
    const QString digitado = textoCelula(linha, coluna);
    const QDate emissao = dataCarteira(textoCelula(linha, Emissao));
    auto dataInvalida = [&](const QString& errado) {
        texto(linha, coluna, QString());
        if (temDigitoCarteira(errado))
            MensagemAtencao(QStringLiteral("Data não informada ou inválida. Verifique...") + errado);
    };
    switch (coluna) {
    case Emissao:
        if (!dataCarteira(digitado).isValid())
            dataInvalida(digitado);
        break;
    case Dias: {
        bool ok = false;
        const int dias = digitado.trimmed().toInt(&ok);
        // Days that are not a whole number, or a row without a valid issue date, empty the days
        // and put the document's issue date as due date.
        if (ok && emissao.isValid()) {
            texto(linha, Vencimento,
                  VencimentoPorDias(emissao, dias, ParametroAtivo(parsis::Coluna::UTILIZA_DIA_FATURAMENTO_VENCTO))
                      .toString(FormatoDataCarteira));
        } else {
            texto(linha, Dias, QString());
            texto(linha, Vencimento, documento_.emissao.toString(FormatoDataCarteira));
        }
        break;
    }
    case Vencimento: {
        const QDate v = dataCarteira(digitado);
        if (!v.isValid()) {
            dataInvalida(digitado);
        } else if (emissao.isValid() && v < emissao) {
            texto(linha, Vencimento, QString());
            MensagemAtencao(QStringLiteral("Data de vencimento não pode ser menor que data de emissão. Verifique"));
        } else {
            texto(linha, Dias, QString::number(DiasAteVencimento(emissao, v)));
        }
        break;
    }
    case Valor: {
        // Shown with its thousands dot, read as shown; what does not read is told and emptied.
        bool ok = false;
        ui::readTypedNumber(digitado, QStringLiteral("Valor"), &ok);
        if (!ok)
            texto(linha, Valor, QString());
        break;
    }
    case Conta: {
        db::Transaction tr(dm->Interbase);
        // The leading zero makes an empty cell read as account 0 and leaves a code unchanged: "12"
        // becomes "012", read as 12. An account not found empties both the code and the
        // description.
        const auto c = LerContaReceber(tr, (QStringLiteral("0") + digitado.trimmed()).toInt());
        tr.commit();
        texto(linha, Conta, c ? QString::number(c->codigo) : QString());
        texto(linha, DescricaoConta, c ? c->descricao : QString());
        break;
    }
    default:
        break;
    }
    carregando_ = false;
}

// Reacts to the cursor entering a cell. Received rows are left alone, and the locked parcel number
// passes the cursor on to the issue date.
void Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira::entrouColuna(int linha, int coluna)
{
    if (linha < 0 || linha >= linhas_.size() || linhas_[linha].recebido)
        return;
    if (coluna == Parc) {
        dbreceber->setCurrentCell(linha, Emissao);
    } else if (coluna == Valor && os::parseNumber(textoCelula(linha, Valor)) == 0) {
        // The amount still missing from the document, or nothing is missing.
        db::Transaction tr(dm->Interbase);
        const double soma = SomaTitulosDocumento(tr, documento_);
        tr.commit();
        // With a document of 100.00 and titles adding up to 60.00, the empty amount is filled with
        // 40.00. The row is marked by hand because carregando_ keeps celulaAlterada out.
        if (os::roundMoney(documento_.valorDocumento) > soma) {
            carregando_ = true;
            texto(linha, Valor, os::formatNumber(os::roundMoney(documento_.valorDocumento - soma), 2));
            linhas_[linha].alterada = true;
            carregando_ = false;
        } else {
            // Queued, as this runs inside the grid's own cell change signal; closing waits until
            // that has finished. The new row below is queued for the same reason.
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        }
    } else if (coluna == DescricaoConta) {
        if (linha + 1 < linhas_.size())
            dbreceber->setCurrentCell(linha + 1, Emissao);
        else
            QMetaObject::invokeMethod(this, [this] { novaLinha(); }, Qt::QueuedConnection);
    }
}

// Saves the altered row and answers true when nothing is left to save, false when the save was
// refused. On refusal the typed values are gone, so callers must not go on using the old row
// index.
bool Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira::gravarLinha()
{
    int linha = -1;
    // Should more than one row be marked, the lowest one in the grid is taken.
    for (int i = 0; i < linhas_.size(); ++i)
        if (linhas_[i].alterada)
            linha = i;
    if (linha < 0)
        return true;
    // An open cell editor hands its text over first.
    if (QWidget* foco = QApplication::focusWidget(); foco && dbreceber->isAncestorOf(foco))
        dbreceber->setFocus();
    LinhaCarteira l;
    l.seq = linhas_[linha].seq;
    l.emissao = dataCarteira(textoCelula(linha, Emissao));
    l.vencimento = dataCarteira(textoCelula(linha, Vencimento));
    l.valor = os::parseNumber(textoCelula(linha, Valor));
    l.numeroBoleto = textoCelula(linha, NumeroBoleto).trimmed();
    l.conta = (QStringLiteral("0") + textoCelula(linha, Conta).trimmed()).toInt();
    l.lido = linhas_[linha].lido;
    const bool semVencimento = !l.vencimento.isValid();
    const auto r = OperarReceber([&](db::Transaction& tr) { return GravarTituloCarteira(tr, documento_, l); });
    // OperarReceber has already told the reason. The row goes back to its stored state, or
    // disappears when it was new, and one without a due date is followed by a fresh row.
    if (!r) {
        desfazerLinha(linha);
        if (semVencimento)
            novaLinha();
        return false;
    }
    // Read back in a second transaction, since the save's own has ended. The result becomes lido,
    // which the next save of this row hands to GravarTituloCarteira.
    std::optional<Titulo> gravado;
    {
        db::Transaction tr(dm->Interbase);
        gravado = LerTitulo(tr, {documento_.tipoDocumento, documento_.cliente, documento_.numero, documento_.serie,
                                 r->titulos.first().seq});
        tr.commit();
    }
    carregando_ = true;
    // The sequence given by the save ends the row's state as new, and the cleared mark keeps it
    // from being saved twice.
    linhas_[linha] = {r->titulos.first().seq, false, false, gravado};
    texto(linha, Parc, QString::number(r->titulos.first().seq));
    carregando_ = false;
    // The rows name the screen that opened the grid.
    const int tela = TelaAtual;
    TelaAtual = telaChamador_;
    GravarLogsReceber(*r);
    TelaAtual = tela;
    return true;
}

void Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira::btnlimparClick()
{
    desfazerLinha(dbreceber->currentRow());
    novaLinha();
    dbreceber->setFocus();
}

void Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira::btnGravarClick()
{
    if (gravarLinha())
        close();
}

// Moving to another row here also triggers the save of the row left, through the cell change
// handler.
void Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira::enterNaGrade()
{
    // A cell being typed is taken before the cursor goes on.
    ui::closeCellEditor(dbreceber, true);
    const int linha = dbreceber->currentRow();
    int proxima = dbreceber->currentColumn() + 1;
    // With the three external boleto columns hidden, Enter on the amount, column 4, runs past 5, 6
    // and 7 to 8 and so goes on to the next row.
    while (proxima < dbreceber->columnCount() && dbreceber->isColumnHidden(proxima))
        ++proxima;
    if (proxima < dbreceber->columnCount())
        dbreceber->setCurrentCell(linha, proxima);
    else if (linha + 1 < dbreceber->rowCount())
        dbreceber->setCurrentCell(linha + 1, Emissao);
    else
        novaLinha();
}

void Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira::pesquisarConta()
{
    const int linha = dbreceber->currentRow();
    if (linha < 0 || linhas_[linha].recebido)
        return;
    const int codigo = PesquisarContaCorrenteReceber(textoCelula(linha, DescricaoConta), windowTitle());
    if (codigo > 0) {
        texto(linha, Conta, QString::number(codigo));
        // Called directly because setting a cell to the text it already has fires no signal; the
        // description is then filled even when the same code is chosen again.
        celulaAlterada(linha, Conta);
    }
}

bool Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == dbreceber && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        const int linha = dbreceber->currentRow();
        const int coluna = dbreceber->currentColumn();
        if (k->key() == Qt::Key_Delete)
            return true; // titles are never deleted here
        // In an empty grid both sides are -1, and the isEmpty test keeps linhas_ from being
        // indexed. A refused save stops here without opening a further row.
        if (k->key() == Qt::Key_Down && linha == dbreceber->rowCount() - 1) {
            if (!linhas_.isEmpty() && linhas_[linha].alterada && !gravarLinha())
                return true;
            novaLinha();
            return true;
        }
        if (coluna == Conta && k->key() == Qt::Key_F4) {
            pesquisarConta();
            return true;
        }
        if (coluna == Conta && k->key() == Qt::Key_F3) {
            {
                RestaurarTelaAtiva restaurar{windowTitle()};
                AbrirFormulario(QStringLiteral("Tfrmcad_conta_corrente"), nullptr, true);
            }
            TelaAtual = telaChamador_;
            return true;
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}

bool Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira::linhaDigitada()
{
    // A cell being typed counts as typed into its row.
    ui::closeCellEditor(dbreceber, true);
    for (const auto& l : std::as_const(linhas_))
        if (l.alterada)
            return true;
    return false;
}

// Two questions can keep the screen open: the one about an unsaved row, and the one about titles
// that do not add up to the document's total.
void Tfrmmov_contas_receber_condicao_pagamento_vencimentos_carteira::closeEvent(QCloseEvent* evento)
{
    // The row being typed is asked about first; the titles' sum then counts it.
    if (linhaDigitada() && !SairComAlteracoes([this] { return gravarLinha(); })) {
        evento->ignore();
        return;
    }
    double soma = 0;
    {
        db::Transaction tr(dm->Interbase);
        soma = SomaTitulosDocumento(tr, documento_);
        tr.commit();
    }
    // Compared as formatted text, so a difference too small to be shown does not count. Answering
    // yes stays in the grid on a new row; otherwise the screen closes with the difference.
    if (FormatarValorReceber(soma) != FormatarValorReceber(documento_.valorDocumento)
        && Confirmar(PerguntaDiferencaTitulos(documento_.valorDocumento, soma, QStringLiteral("título")))) {
        evento->ignore();
        novaLinha();
        dbreceber->setFocus();
        return;
    }
    ui::Screen::closeEvent(evento);
}
