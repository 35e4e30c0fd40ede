/*
 * Shows the company's closed purchase entries that are pending or already checked, and confirms or
 * reverses the check of the chosen row. The list is the entry lookup's own declaration with two
 * conditions added to its statement. One of them reads a string shared with the window, so the F8
 * and F9 options work by writing that string and listing again. Confirming and reversing follow
 * one path: a row is required, the user is asked, the change runs in its own transaction, and the
 * log is written once that is committed.
 */
#include "purchase_invoice/umov_nota_fiscal_compra_conferencia.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "services/mensagem_programas.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "purchase_invoice/conferencia_nota_compra.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The statement builder keeps its own shared pointer and reads the string at each call, so a later
// change of option reaches the query without a new declaration.
DeclaracaoConsulta declaracaoConferencia(const std::shared_ptr<QString>& conferida)
{
    DeclaracaoConsulta d = Tfrmcons_nota_fiscal_compra::declaracao();
    d.titulo = QStringLiteral("Conferência do Lançamento da Nota Fiscal de Entrada");
    for (ColunaConsulta& c : d.colunas)
        if (c.campo == QLatin1String("RECEBIMENTO"))
            c.titulo = QStringLiteral("Recebimento");
    d.ordens[ordem_consulta_compra::Recebimento].caixa = QStringLiteral("Consultar pela Data do Recebimento ( F6 )");
    // Closed entries only, pending or checked as the option says.
    d.sentenca = [conferida](const PedidoJanela& pedido) {
        SentencaJanela s = SentencaConsultaNotaCompra(pedido);
        // A plain text replacement: the searched text must match what SentencaConsultaNotaCompra
        // writes, character for character, or both conditions are lost. An entry whose flag is
        // null counts as pending, since COALESCE turns it into '1'.
        s.sql.replace(QStringLiteral("WHERE N.EMPRESA = :EMPRESA"),
                      QStringLiteral("WHERE N.EMPRESA = :EMPRESA AND N.STATUS = :STATUS_FECHADA AND "
                                     "COALESCE(N.NOTA_FISCAL_CONFERIDA, '1') = :CONFERIDA"));
        s.valores[QStringLiteral("STATUS_FECHADA")] = QStringLiteral("Lançada");
        s.valores[QStringLiteral("CONFERIDA")] = *conferida;
        return s;
    };
    return d;
}

} // namespace

Tfrmmov_nota_fiscal_compra_conferencia::Tfrmmov_nota_fiscal_compra_conferencia(QWidget* parent)
    : Tfrmmov_nota_fiscal_compra_conferencia(parent, std::make_shared<QString>(QStringLiteral("1")))
{
}

// The base class is built before conferida_, so the declaration copies the pointer before
// std::move empties the parameter. Both then share one string.
Tfrmmov_nota_fiscal_compra_conferencia::Tfrmmov_nota_fiscal_compra_conferencia(QWidget* parent,
                                                                               std::shared_ptr<QString> conferida)
    : Tfrmcons_nota_fiscal_compra(QStringLiteral("frmmov_nota_fiscal_compra_conferencia"),
                                  declaracaoConferencia(conferida), parent),
      conferida_(std::move(conferida))
{
    rbpendentes = new QRadioButton(QStringLiteral("( F8 ) Exibir Somente os Pendentes"), this);
    rbpendentes->setObjectName(QStringLiteral("rbpendentes"));
    rbconferidos = new QRadioButton(QStringLiteral("( F9 ) Exibir Somente os Conferidos"), this);
    rbconferidos->setObjectName(QStringLiteral("rbconferidos"));
    rbpendentes->setChecked(true);
    auto* opcoes = new QHBoxLayout;
    opcoes->addWidget(rbpendentes);
    opcoes->addWidget(rbconferidos);
    opcoes->addStretch(1);
    if (auto* l = qobject_cast<QVBoxLayout*>(layout()))
        l->insertLayout(0, opcoes);
    // clicked comes from the user's action, not from setChecked, so Exibir can set both buttons
    // without being called again.
    connect(rbpendentes, &QRadioButton::clicked, this, [this] { Exibir(false); });
    connect(rbconferidos, &QRadioButton::clicked, this, [this] { Exibir(true); });
    keys().addAction({Qt::Key_F8, Qt::NoModifier, [this] { Exibir(false); }});
    keys().addAction({Qt::Key_F9, Qt::NoModifier, [this] { Exibir(true); }});

    btnconsultar = adicionarBotao(QStringLiteral("Consultar"), QStringLiteral("btnconsultar"));
    btnconfirmar = adicionarBotao(QStringLiteral("Confirmar"), QStringLiteral("btnconfirmar"));
    btnestornar = adicionarBotao(QStringLiteral("Estornar"), QStringLiteral("btnestornar"));
    connect(btnconsultar, &QPushButton::clicked, this, [this] { btnconsultarClick(); });
    connect(btnconfirmar, &QPushButton::clicked, this, [this] { btnconfirmarClick(); });
    connect(btnestornar, &QPushButton::clicked, this, [this] { btnestornarClick(); });
    btnVoltar->hide();
    btnNovo->hide();
    // Agrees with the starting "1": pending entries have nothing to reverse. From here on Exibir
    // swaps the two buttons.
    btnestornar->setEnabled(false);
    resize(1000, 560);
}

void Tfrmmov_nota_fiscal_compra_conferencia::screenShown()
{
    Tfrmcons_nota_fiscal_compra::screenShown();
    grade->setFocus();
}

// Options, buttons and shared string change together. The string must be written before listar, so
// that the new list is built from it.
void Tfrmmov_nota_fiscal_compra_conferencia::Exibir(bool conferidos)
{
    rbpendentes->setChecked(!conferidos);
    rbconferidos->setChecked(conferidos);
    btnconfirmar->setEnabled(!conferidos);
    btnestornar->setEnabled(conferidos);
    *conferida_ = conferidos ? QStringLiteral("2") : QStringLiteral("1");
    listar();
    grade->setFocus();
}

void Tfrmmov_nota_fiscal_compra_conferencia::aoEscolher()
{
    btnconsultarClick();
}

bool Tfrmmov_nota_fiscal_compra_conferencia::linhaEscolhida()
{
    if (janela().currentRow() >= 0)
        return true;
    MensagemAtencao(QStringLiteral("Nenhuma Nota Fiscal de Entrada foi Selecionada. Verifique..."));
    grade->setFocus();
    return false;
}

void Tfrmmov_nota_fiscal_compra_conferencia::btnconsultarClick()
{
    if (!linhaEscolhida())
        return;
    // The entry opens read-only in this company; the company is never switched.
    NumeroDocumento = janela().codigoAtual();
    FornecedorAtual = janela().value(janela().currentRow(), janela().columnIndex(QStringLiteral("FORNECEDOR"))).toInt();
    AbrirFormulario(QStringLiteral("Tfrmmov_nota_fiscal_compra"), this, true);
    // Back to 0, so that the entry screen is not opened on this entry again by a later call.
    NumeroDocumento = 0;
    TituloTelaAtiva = windowTitle();
    // conferir logs under TelaAtual, so it must name this window again after another screen was
    // open.
    TelaAtual = CodigoTelaSistema(QStringLiteral("frmmov_nota_fiscal_compra_conferencia"));
}

void Tfrmmov_nota_fiscal_compra_conferencia::btnconfirmarClick() { conferir(true); }

void Tfrmmov_nota_fiscal_compra_conferencia::btnestornarClick() { conferir(false); }

void Tfrmmov_nota_fiscal_compra_conferencia::conferir(bool confirmar)
{
    if (!linhaEscolhida())
        return;
    if (!Confirmar(confirmar ? QStringLiteral("Desejas Realmente Confirmar a Conferência do Lançamento da Nota Fiscal de "
                                              "Entrada ?")
                             : QStringLiteral("Desejas Realmente Estornar a Conferência do Lançamento da Nota Fiscal de "
                                              "Entrada ?")))
        return;
    const int numero = janela().codigoAtual();
    // With no-wait, a row locked by another station fails at once instead of blocking this window.
    db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
    RegistroLogPagar log;
    try {
        log = conferencia_compra::ConferirNotaCompra(tr, EmpresaAtual, numero, confirmar, AgoraEstacao().date());
        tr.commit();
    } catch (const conferencia_compra::ErroConferencia& e) {
        // A refusal undoes the whole change. The list is read again because the entry may no
        // longer be as it was shown.
        tr.rollback();
        MensagemAtencao(e.mensagem());
        listar();
        return;
    } catch (...) {
        // Only a transaction still active can be rolled back; the error itself goes on to the
        // caller.
        if (tr.isActive())
            tr.rollback();
        throw;
    }
    // Reached only after the commit, so a refused or failed check leaves no log entry.
    GravarLogSistema(UsuarioAtual, TelaAtual, log.referencia, log.status, log.observacao);
    listar();
    grade->setFocus();
}
