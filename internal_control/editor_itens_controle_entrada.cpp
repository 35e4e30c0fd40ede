/*
 * Edits one item line of an entry document: it shows the line, applies a rule as each field is
 * left, and stores or deletes the line through itens_entrada_ci. The owner supplies the document
 * number and the follow-up steps as hooks in lig_. seq_ and linha_ hold the line as last read,
 * with seq_ 0 for a new one, and both the save and the check for another station's change depend
 * on them. Leave rules warn early and fill derived fields, while gravarItem checks again before
 * writing, so a click on "Gravar" can pass over a leave warning.
 */
#include "internal_control/editor_itens_controle_entrada.h"

#include "services/numeracao.h"
#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "internal_control/fechamento_controle_interno_entrada.h"
#include "internal_control/itens_controle_interno_entrada.h"
#include "internal_control/regras_controle_interno_entrada.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/repeticao.h"
#include "platform/ui/data_controls.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace {

// These three texts are shared by the leave rules and by gravarItem, so the user reads the same
// refusal whether the field or the save finds the problem.
const QString MaterialNaoInformadoEntrada = QStringLiteral("Material não Informado ou Inexistente. Verifique...");
const QString NaturezaNaoInformadaEntrada = QStringLiteral("Natureza de Operação não Informado ou Inexistente. Verifique...");
const QString UnidadeNaoInformadaEntrada = QStringLiteral("Unidade do Material não Informado ou Inexistente. Verifique...");

// Flag columns hold text, and only "2" counts as yes. Blank, null read as blank, or another digit
// all count as no.
bool marcado(const db::Query& q, const char* c) { return q.field(c).asString().trimmed() == QLatin1String("2"); }

// What a lookup of the editor opens and how it answers.
struct PesquisaItem {
    // consulta is the form class that F4 opens and cadastro the one that F3 opens. The two index
    // names and modo are passed on unchanged in the lookup request.
    const char* consulta;
    const char* cadastro;
    const char* indice;
    const char* indiceAlternativo;
    const char* modo;
    int tamanho; // text answers up to this length; 0: a number
};

} // namespace

// Builds the widgets, then the number checks, then the buttons and leave rules. No line is read
// here: the owner must call carregar or novo before the fields mean anything.
EditorItensControleEntrada::EditorItensControleEntrada(db::Database banco, Ligacoes ligacoes, QWidget* parent)
    : QWidget(parent), banco_(std::move(banco)), lig_(std::move(ligacoes))
{
    setObjectName(QStringLiteral("editor_itens_controle_entrada"));
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 4, 0, 0);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    // Each field made here gets this object as event filter, which is how F3 and F4 reach
    // eventFilter. A QLineEdit created without this helper would not answer those keys.
    const auto campo = [this](const char* nome, int largura) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setFixedWidth(largura);
        e->installEventFilter(this);
        return e;
    };
    const auto rotulo = [&](const char* t, QWidget* buddy, int l, int c) {
        auto* r = new QLabel(QString::fromUtf8(t), this);
        r->setBuddy(buddy);
        g->addWidget(r, l, c);
    };
    const auto descricao = [this](const char* nome) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(nome));
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(220);
        return l;
    };
    edtmateria_prima_item = campo("edtmateria_prima_item", 80);
    // Eight digits keep the code at 99999999 or less, which fits the int that the material rules
    // convert it to.
    edtmateria_prima_item->setMaxLength(8);
    edtdescricao_materia_prima_item = descricao("edtdescricao_materia_prima_item");
    edtunidade_item = campo("edtunidade_item", 45);
    edtunidade_item->setMaxLength(3);
    edtquantidade_item = campo("edtquantidade_item", 90);
    edtvalor_item = campo("edtvalor_item", 90);
    edttotal_item = campo("edttotal_item", 90);
    edtvalor_desconto_item = campo("edtvalor_desconto_item", 80);
    edtnatureza_operacao_item = campo("edtnatureza_operacao_item", 70);
    edtnatureza_operacao_item->setMaxLength(10);
    edtdescricao_natureza_operacao_item = descricao("edtdescricao_natureza_operacao_item");
    edtvalor_icms_item = campo("edtvalor_icms_item", 80);
    edtsubstituicao_item = campo("edtsubstituicao_item", 60);
    edtbase_substituicao_item = campo("edtbase_substituicao_item", 80);
    edtvalor_substituicao_item = campo("edtvalor_substituicao_item", 80);
    edtvalor_ipi_item = campo("edtvalor_ipi_item", 80);
    edtvalor_pis_item = campo("edtvalor_pis_item", 80);
    edtvalor_cofins_item = campo("edtvalor_cofins_item", 80);
    edtplano_contas_item = campo("edtplano_contas_item", 120);
    edtplano_contas_item->setMaxLength(20);
    edtdescricao_plano_contas_item = descricao("edtdescricao_plano_contas_item");
    cbmovimenta_estoque = new QComboBox(this);
    cbmovimenta_estoque->setObjectName(QStringLiteral("cbmovimenta_estoque"));
    // The order matters: preencher and aplicarFlagsNatureza select by index, 0 for "Sim" and 1 for
    // "Não". The box stays disabled because its value follows the line or its nature and is not
    // typed.
    cbmovimenta_estoque->addItems({QStringLiteral("Sim"), QStringLiteral("Não")});
    cbmovimenta_estoque->setEnabled(false);
    cbapuracao_ipi = new QComboBox(this);
    cbapuracao_ipi->setObjectName(QStringLiteral("cbapuracao_ipi"));
    // The blank first entry is the fallback: preencher selects index 0 when the stored period
    // matches none of the texts.
    cbapuracao_ipi->addItems({QString(), QStringLiteral("Mensal"), QStringLiteral("Decendial")});
    cbapuracao_ipi->setEnabled(false);
    // Codes are turned to upper case while typed. setText puts the cursor at the end, so the
    // position is saved and restored; without that, correcting the middle of a code would throw
    // the cursor forward. setText does not emit textEdited, so the handler does not call itself.
    for (QLineEdit* e : {edtunidade_item, edtnatureza_operacao_item, edtplano_contas_item})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper()) {
                const int c = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(c);
            }
        });

    rotulo("Material", edtmateria_prima_item, 0, 0);
    g->addWidget(edtmateria_prima_item, 0, 1);
    g->addWidget(edtdescricao_materia_prima_item, 0, 2, 1, 5);
    rotulo("UN", edtunidade_item, 0, 7);
    g->addWidget(edtunidade_item, 0, 8);
    rotulo("Quantidade", edtquantidade_item, 1, 0);
    g->addWidget(edtquantidade_item, 1, 1);
    rotulo("Valor Unitário", edtvalor_item, 1, 2);
    g->addWidget(edtvalor_item, 1, 3);
    rotulo("Valor Desconto", edtvalor_desconto_item, 1, 4);
    g->addWidget(edtvalor_desconto_item, 1, 5);
    rotulo("Total", edttotal_item, 1, 6);
    g->addWidget(edttotal_item, 1, 7);
    rotulo("CFOP", edtnatureza_operacao_item, 2, 0);
    g->addWidget(edtnatureza_operacao_item, 2, 1);
    g->addWidget(edtdescricao_natureza_operacao_item, 2, 2, 1, 5);
    rotulo("Valor ICMS", edtvalor_icms_item, 2, 7);
    g->addWidget(edtvalor_icms_item, 2, 8);
    rotulo("Alíquota ST", edtsubstituicao_item, 3, 0);
    g->addWidget(edtsubstituicao_item, 3, 1);
    rotulo("Base ST", edtbase_substituicao_item, 3, 2);
    g->addWidget(edtbase_substituicao_item, 3, 3);
    rotulo("Valor ST", edtvalor_substituicao_item, 3, 4);
    g->addWidget(edtvalor_substituicao_item, 3, 5);
    rotulo("Valor IPI", edtvalor_ipi_item, 3, 6);
    g->addWidget(edtvalor_ipi_item, 3, 7);
    rotulo("Valor PIS", edtvalor_pis_item, 4, 0);
    g->addWidget(edtvalor_pis_item, 4, 1);
    rotulo("Valor COFINS", edtvalor_cofins_item, 4, 2);
    g->addWidget(edtvalor_cofins_item, 4, 3);
    rotulo("Mov. Estoque", cbmovimenta_estoque, 4, 4);
    g->addWidget(cbmovimenta_estoque, 4, 5);
    rotulo("Apuração IPI", cbapuracao_ipi, 4, 6);
    g->addWidget(cbapuracao_ipi, 4, 7);
    rotulo("Plano Contas", edtplano_contas_item, 5, 0);
    g->addWidget(edtplano_contas_item, 5, 1, 1, 2);
    g->addWidget(edtdescricao_plano_contas_item, 5, 3, 1, 5);

    auto* botoes = new QHBoxLayout;
    const auto botao = [&](const char* t, const char* nome) {
        auto* b = new QPushButton(QString::fromUtf8(t), this);
        b->setObjectName(QLatin1String(nome));
        botoes->addWidget(b);
        return b;
    };
    btnnovo_item = botao("Novo", "btnnovo_item");
    btnlimpar_item = botao("Limpar", "btnlimpar_item");
    btngravar_item = botao("Gravar", "btngravar_item");
    btnexcluir_item = botao("Excluir", "btnexcluir_item");
    botoes->addStretch(1);
    g->addLayout(botoes, 6, 0, 1, 9);
    g->setColumnStretch(9, 1);
    // Every amount of the item is refused as it is left when it does not
    // read; quantity, value and total with their own message.
    ui::takesTypedNumber(edtquantidade_item, QString(),
                         QStringLiteral("Quantidade do Material não Informado ou Inválido. Verifique..."));
    ui::takesTypedNumber(edtvalor_item, QString(), QStringLiteral("Valor do Material não Informado ou Inválido. Verifique..."));
    ui::takesTypedNumber(edttotal_item, QString(), QStringLiteral("Total do Material não Informado ou Inválido. Verifique..."));
    const std::pair<QLineEdit*, const char*> numeros[] = {
        {edtvalor_desconto_item, "Desconto"}, {edtvalor_icms_item, "Valor ICMS"}, {edtsubstituicao_item, "% ICMS ST"},
        {edtbase_substituicao_item, "Base ICMS ST"}, {edtvalor_substituicao_item, "Valor ICMS ST"},
        {edtvalor_ipi_item, "Valor IPI"}, {edtvalor_pis_item, "Valor PIS"}, {edtvalor_cofins_item, "Valor COFINS"}};
    // These amounts share one kind of refusal and give only their label; the three fields above
    // bring a full message of their own.
    for (const auto& [e, rotulo] : numeros)
        ui::takesTypedNumber(e, QString::fromUtf8(rotulo));
    connect(btnnovo_item, &QPushButton::clicked, this, [this] { btnnovo_itemClick(); });
    connect(btnlimpar_item, &QPushButton::clicked, this, [this] { btnlimpar_itemClick(); });
    connect(btngravar_item, &QPushButton::clicked, this, [this] { btngravar_itemClick(); });
    connect(btnexcluir_item, &QPushButton::clicked, this, [this] { btnexcluir_itemClick(); });

    // The leave rules, while a field was changed by the user or left empty;
    // none for a field the focus only passes through on its way back to a
    // field whose rule refused what was typed (ficar).
    const auto aoSair = [this](QLineEdit* e, std::function<void()> regra) {
        // voltando_ is read when the signal arrives, not when it is connected, so a single flag
        // silences all the leave rules during the short time ficar moves the focus.
        connect(e, &QLineEdit::editingFinished, this, [this, regra = std::move(regra)] {
            if (!voltando_)
                regra();
        });
    };
    aoSair(edtmateria_prima_item, [this] { saiuMaterial(); });
    aoSair(edtunidade_item, [this] { saiuUnidade(); });
    aoSair(edtquantidade_item, [this] { saiuQuantidade(); });
    aoSair(edtvalor_item, [this] { saiuValor(); });
    aoSair(edtvalor_desconto_item, [this] { saiuDesconto(); });
    aoSair(edttotal_item, [this] { saiuTotal(); });
    aoSair(edtnatureza_operacao_item, [this] { saiuNatureza(); });
    aoSair(edtplano_contas_item, [this] { saiuPlanoContas(); });
    // PIS and COFINS start closed and are opened by aplicarFlagsNatureza according to the nature
    // of operation. That is also why habilitar leaves them alone.
    edtvalor_pis_item->setEnabled(false);
    edtvalor_cofins_item->setEnabled(false);
}

// Runs a write step and tells whether it went through. The three known kinds of refusal are shown
// to the user and answered with false; an exception of another type passes on to the caller, so
// code after the call runs only for a success or a refusal already told.
bool GravarAvisandoRecusa(const std::function<void()>& passo)
{
    try {
        passo();
        return true;
    } catch (const fechamento_entrada_ci::ErroFechamentoEntrada& e) {
        MensagemAtencao(e.mensagem());
    } catch (const itens_entrada_ci::ErroControleEntrada& e) {
        MensagemAtencao(e.mensagem());
    } catch (const ErroRegistroEmUso& e) {
        MensagemAtencao(e.mensagem());
    }
    return false;
}

// ---- small helpers ------------------------------------------------------------

double EditorItensControleEntrada::num(QLineEdit* e) const
{
    return ui::typedNumber(e);
}

// Rounds to the given number of decimals before formatting, so the text in the field is the
// rounded amount. Later calculations read that text back through num and therefore work from the
// rounded value, not from the full one.
void EditorItensControleEntrada::definir(QLineEdit* e, double v, int casas)
{
    e->setText(os::formatNumber(os::roundHalfAway(v, casas), casas, false));
}

// During editingFinished caused by a focus change, Qt has already set the new focus widget, so
// this tells where the user is going. With no focus widget at all the cast gives null and the
// answer is false, so the leave rule warns as usual.
bool EditorItensControleEntrada::indoParaBotao() const
{
    return qobject_cast<QPushButton*>(QApplication::focusWidget()) != nullptr;
}

// Sends the focus back to a refused field. This waits for the event loop because the rule runs
// while the focus is still changing, and a direct setFocus could be undone by the change in
// progress. The field is the timer's context object, so nothing runs if it is destroyed first.
void EditorItensControleEntrada::ficar(QLineEdit* campo)
{
    QTimer::singleShot(0, campo, [this, campo] {
        // Taking the focus back makes the field that just received it emit editingFinished, and
        // its rule would then complain about a field the user never filled. The old value is put
        // back, rather than false, so that nested calls do not end the silence early.
        const bool antes = std::exchange(voltando_, true);
        campo->setFocus();
        voltando_ = antes;
        campo->selectAll();
    });
}

// Opens or closes the whole editor with its labels and buttons. The four exceptions have their own
// rule: the two boxes stay as the constructor left them, and PIS and COFINS follow the nature, so
// enabling them here would let the user type where the nature does not allow it.
void EditorItensControleEntrada::habilitar(bool sim)
{
    for (QWidget* w : findChildren<QWidget*>())
        if (w != cbmovimenta_estoque && w != cbapuracao_ipi && w != edtvalor_pis_item && w != edtvalor_cofins_item)
            w->setEnabled(sim);
}

// Reads the header from the database at each call instead of keeping a copy, so a status or
// supplier changed by another station is seen. With no number hook the number is 0. existe stays
// false when no row is found.
EditorItensControleEntrada::Cabecalho EditorItensControleEntrada::lerCabecalho()
{
    Cabecalho c;
    db::Transaction tr(banco_, db::readCommittedNoWait());
    // The outer joins keep the header in the result even when its supplier or city is missing; the
    // name and state then come back blank. With inner joins such a document would be reported as
    // not existing.
    db::Query q(tr, QStringLiteral("SELECT C.STATUS, C.PLANO_CONTAS, C.FORNECEDOR, F.NOME, CI.ESTADO FROM "
                                   "CONTROLE_INTERNO_ENTRADA C LEFT JOIN FORNECEDOR F ON F.EMPRESA = C.EMPRESA AND "
                                   "F.CADASTRO = C.FORNECEDOR LEFT JOIN CIDADE CI ON CI.CADASTRO = F.CIDADE "
                                   "WHERE C.EMPRESA = :E AND C.NUMERO = :N"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("N"), lig_.numero ? lig_.numero() : 0);
    q.open();
    if (!q.isEmpty()) {
        c.existe = true;
        c.status = q.field("STATUS").asString().trimmed();
        c.planoContas = q.field("PLANO_CONTAS").asString().trimmed();
        c.fornecedor = q.field(QStringLiteral("FORNECEDOR")).asInt();
        c.nomeFornecedor = q.field("NOME").asString().trimmed();
        c.estadoFornecedor = q.field("ESTADO").asString().trimmed();
    }
    tr.commit();
    return c;
}

// Gate for the item's buttons: false means the user has already been told and the caller must
// stop. A missing header also asks the owner to clear the document. conferirStatus false checks
// existence only, which is enough for "Limpar" because it just shows the stored line again.
bool EditorItensControleEntrada::cabecalhoAlteravel(bool conferirStatus)
{
    const Cabecalho c = lerCabecalho();
    if (!c.existe) {
        MensagemAtencao(QStringLiteral("Nota Fiscal de Compra não Informado ou Inexistente. Verifique..."));
        if (lig_.limparDocumento)
            lig_.limparDocumento();
        return false;
    }
    if (conferirStatus && c.status == QStringLiteral("Lançada")) {
        MensagemAtencao(QStringLiteral("Nota Fiscal %1. Impossível alterar a referida Nota Fiscal...").arg(c.status));
        // The stored line is shown again, so what was typed into a posted document does not stay
        // on screen as if it could be saved.
        carregar(seq_);
        if (lig_.focarNumero)
            lig_.focarNumero();
        return false;
    }
    return true;
}

// ---- showing a line -------------------------------------------------------------

void EditorItensControleEntrada::preencher(const QVariantMap& l)
{
    // Both helpers answer for a missing key too: blank text, or 0 for a number. novo relies on
    // this, as its map holds just a few columns.
    const auto t = [&l](const char* c) { return l.value(QLatin1String(c)).toString().trimmed(); };
    const auto d = [&l](const char* c) { return l.value(QLatin1String(c)).toDouble(); };
    edtmateria_prima_item->setText(l.value("MATERIA_PRIMA").toInt() > 0 ? t("MATERIA_PRIMA") : QString());
    edtdescricao_materia_prima_item->setText(t("DESCRICAO"));
    edtunidade_item->setText(t("UNIDADE"));
    // A missing or null amount leaves the field blank, while a stored zero is shown as a zero.
    // This is how novo shows 0 in the ICMS, IPI and ST fields but leaves quantity, price and total
    // empty to be typed.
    const bool vazio = l.isEmpty();
    const auto valor = [&](QLineEdit* e, const char* c, int casas) {
        if (vazio || l.value(QLatin1String(c)).isNull())
            e->clear();
        else
            definir(e, d(c), casas);
    };
    valor(edtquantidade_item, "QUANTIDADE_COMPRA", 4);
    valor(edtvalor_item, "VALOR", 4);
    valor(edttotal_item, "TOTAL", 2);
    valor(edtvalor_desconto_item, "DESCONTO", 2);
    valor(edtvalor_icms_item, "VALOR_ICMS", 2);
    valor(edtsubstituicao_item, "SUBSTITUICAO", 2);
    valor(edtbase_substituicao_item, "BASE_SUBSTITUICAO", 2);
    valor(edtvalor_substituicao_item, "VALOR_SUBSTITUICAO", 2);
    valor(edtvalor_ipi_item, "VALOR_IPI", 2);
    valor(edtvalor_pis_item, "VALOR_PIS", 2);
    valor(edtvalor_cofins_item, "VALOR_COFINS", 2);
    edtnatureza_operacao_item->setText(t("NATUREZA_OPERACAO"));
    edtplano_contas_item->setText(t("PLANO_CONTAS"));
    cbmovimenta_estoque->setCurrentIndex(t("MOVIMENTA_ESTOQUE") == QLatin1String("2") ? 0 : 1);
    // findText answers -1 for a text that is not in the list, and max turns that into 0, the blank
    // entry.
    cbapuracao_ipi->setCurrentIndex(std::max(0, cbapuracao_ipi->findText(t("INDICADOR_PERIODO_APURACAO_IPI"))));
    // The descriptions read again, and the PIS/COFINS editors by the line's nature.
    db::Transaction tr(banco_, db::readCommittedNoWait());
    db::Query n(tr, QStringLiteral("SELECT DESCRICAO FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND CADASTRO = :C"));
    n.setInt(QStringLiteral("E"), EmpresaAtual);
    n.setString(QStringLiteral("C"), t("NATUREZA_OPERACAO"));
    n.open();
    edtdescricao_natureza_operacao_item->setText(n.isEmpty() ? QString() : n.field("DESCRICAO").asString().trimmed());
    db::Query p(tr, QStringLiteral("SELECT DESCRICAO FROM PLANO_CONTAS WHERE EMPRESA = :E AND CADASTRO = :C"));
    p.setInt(QStringLiteral("E"), EmpresaAtual);
    p.setString(QStringLiteral("C"), t("PLANO_CONTAS"));
    p.open();
    edtdescricao_plano_contas_item->setText(p.isEmpty() ? QString() : p.field("DESCRICAO").asString().trimmed());
    tr.commit();
    // With false, only the enabled state of PIS and COFINS is set. Passing true would replace the
    // amounts stored with the line by freshly calculated ones just because the line was shown.
    aplicarFlagsNatureza(t("NATUREZA_OPERACAO"), false);
}

// Shows a stored line, or an empty editor for seq 0 or a document without a number. It also drops
// whatever was typed, which is how "Limpar" and the refusals use it.
void EditorItensControleEntrada::carregar(int seq)
{
    seq_ = seq;
    linha_.clear();
    if (seq > 0 && lig_.numero && lig_.numero() > 0) {
        db::Transaction tr(banco_, db::readCommittedNoWait());
        linha_ = itens_entrada_ci::LerLinhaEntrada(tr, EmpresaAtual, lig_.numero(), seq);
        tr.commit();
        // The line may have been deleted in the meantime. seq_ then goes back to 0, so that a
        // later "Gravar" adds a line instead of addressing one that is gone.
        if (linha_.isEmpty())
            seq_ = 0;
    }
    preencher(linha_);
    // This comes after the fields are filled, so that hasInput, which asks item_, measures typing
    // against what is now shown.
    item_.marcarMostrado();
}

void EditorItensControleEntrada::novo()
{
    // The new line's defaults: the header's account and the company's IPI period.
    seq_ = 0;
    // linha_ must be empty for a new line. gravarItem hands it over as the line previously read,
    // and saiuMaterial and saiuValor look in it for the old material and the purchase order.
    linha_.clear();
    QVariantMap l;
    const Cabecalho c = lerCabecalho();
    l.insert(QStringLiteral("PLANO_CONTAS"), c.planoContas);
    l.insert(QStringLiteral("INDICADOR_PERIODO_APURACAO_IPI"),
             ParsisEmpresaAtual().texto(parsis::Coluna::INDICADOR_PERIODO_APURACAO_IPI));
    for (const char* z : {"VALOR_ICMS", "VALOR_IPI", "SUBSTITUICAO", "BASE_SUBSTITUICAO", "VALOR_SUBSTITUICAO"})
        l.insert(QLatin1String(z), 0.0);
    preencher(l);
    edtquantidade_item->clear();
    edtvalor_item->clear();
    edttotal_item->clear();
    item_.marcarMostrado();
}

// ---- the buttons -----------------------------------------------------------------

void EditorItensControleEntrada::btnnovo_itemClick()
{
    // The header is checked before novo clears the fields, so a refusal does not leave the user
    // with an empty line in a document that cannot take one.
    if (!cabecalhoAlteravel(true))
        return;
    novo();
    edtmateria_prima_item->setFocus();
}

void EditorItensControleEntrada::btnlimpar_itemClick()
{
    if (!cabecalhoAlteravel(false))
        return;
    carregar(seq_);
    edtmateria_prima_item->setFocus();
}

bool EditorItensControleEntrada::btngravar_itemClick()
{
    return gravarItem(true);
}

bool EditorItensControleEntrada::hasInput() const { return item_.digitado(); }

// Called by the document's save. gravarItem(false) stores the item and stays on it: no move to the
// next line and no question about a new item, which would interrupt the save that is waiting.
bool EditorItensControleEntrada::settleInput()
{
    // The document's own save stores the item typed first, as "Gravar" does.
    return item_.assentar(lerCabecalho().existe, [this] { return gravarItem(false); });
}

// Checks the whole item, stores it and, when seguir is true, moves on through the list. The first
// failing check shows its message, puts the focus on its field and answers false with nothing
// written. True means the line was stored, whichever line is on screen afterwards.
bool EditorItensControleEntrada::gravarItem(bool seguir)
{
    if (!cabecalhoAlteravel(true))
        return false;
    const Cabecalho c = lerCabecalho();
    const Parsis& s = ParsisEmpresaAtual();
    const bool sped = s.ativo(parsis::Coluna::GERA_SPED_FISCAL);
    // Answers false so that each check can refuse in a single return statement. The focus goes
    // straight to the field, without ficar, because no focus change is in progress here.
    const auto recusar = [this](const QString& m, QLineEdit* campo) {
        MensagemAtencao(m);
        campo->setFocus();
        campo->selectAll();
        return false;
    };
    db::Transaction tr(banco_, db::readCommittedNoWait());
    // The leading "0" makes a blank field read as 0, and "12" becomes "012", still 12 in base ten.
    // Letters or a minus sign make the conversion fail, which also gives 0, so all of them end in
    // the same refusal below.
    const int material = (QStringLiteral("0") + edtmateria_prima_item->text().trimmed()).toInt();
    {
        db::Query m(tr, QStringLiteral("SELECT DESCRICAO, TIPO_ITEM_PRODUTO, CLASSIFICACAO_FISCAL FROM PRODUTO WHERE "
                                       "EMPRESA = :E AND CADASTRO = :C"));
        m.setInt(QStringLiteral("E"), EmpresaAtual);
        m.setInt(QStringLiteral("C"), material);
        m.open();
        if (m.isEmpty() || material <= 0)
            return recusar(MaterialNaoInformadoEntrada, edtmateria_prima_item);
        const QString descricao = m.field("DESCRICAO").asString().trimmed();
        // Code 1 is refused even though it is on file. Its message is built with the description
        // just read, so this must come after the check that the material exists.
        if (material == 1)
            return recusar(RecusaItemLivreEntrada(descricao, QLatin1Char('\r')), edtmateria_prima_item);
        const QString abertura = QStringLiteral("O Item %1 - %2\r").arg(material).arg(descricao);
        // The item type and the fiscal classification are demanded only when the company generates
        // the SPED fiscal file; other companies may save materials without them.
        if (sped && m.field("TIPO_ITEM_PRODUTO").asString().trimmed().isEmpty())
            return recusar(abertura + QStringLiteral("Não Possue o Tipo do Item do Produto. Pressione a Tecla F3 para Alterar."),
                           edtmateria_prima_item);
        if (sped && m.field("CLASSIFICACAO_FISCAL").asString().trimmed().isEmpty())
            return recusar(abertura + QStringLiteral("Não Possue a Classifição Fiscal do Produto. Pressione a Tecla F3 para "
                                                     "Alterar."),
                           edtmateria_prima_item);
    }
    if (edtunidade_item->text().trimmed().isEmpty())
        return recusar(UnidadeNaoInformadaEntrada, edtunidade_item);
    // A code that saiuUnidade or saiuPlanoContas remembered as refused stops the save here. This
    // covers a click on "Gravar" straight from the field, where the leave rule kept quiet. A blank
    // unit is not remembered and so has its own check just above.
    if (!SemCodigoRecusado(*this))
        return false;
    // Zero is refused along with negatives, and the same holds for price and total. The save
    // repeats these checks because the leave rules let a bad value through when the focus goes to
    // a button.
    if (num(edtquantidade_item) <= 0)
        return recusar(QStringLiteral("Quantidade do Material não Informado ou Inexistente. Verifique..."),
                       edtquantidade_item);
    if (num(edtvalor_item) <= 0)
        return recusar(QStringLiteral("Valor do Material não Informado ou Inexistente. Verifique..."), edtvalor_item);
    if (num(edttotal_item) <= 0)
        return recusar(QStringLiteral("Total do Material não Informado ou Inexistente. Verifique..."), edttotal_item);
    const QString natureza = edtnatureza_operacao_item->text().trimmed();
    {
        db::Query n(tr, QStringLiteral("SELECT GERA_CREDITO_DEBITO_ST FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND "
                                       "CADASTRO = :C"));
        n.setInt(QStringLiteral("E"), EmpresaAtual);
        n.setString(QStringLiteral("C"), natureza);
        n.open();
        if (natureza.isEmpty() || n.isEmpty())
            return recusar(NaturezaNaoInformadaEntrada, edtnatureza_operacao_item);
        // The nature is checked against the supplier's state and the company's own, so the header
        // must already have been read.
        const auto aceite = regras_entrada_ci::ValidarNaturezaEntrada(natureza, c.nomeFornecedor, c.estadoFornecedor,
                                                                       s.texto(parsis::Coluna::ESTADO));
        if (!aceite.aceita)
            return recusar(aceite.mensagem, edtnatureza_operacao_item);
        // When the nature is marked for ST credit or debit, rate, base and value must all be above
        // zero. For other natures the three fields may stay blank or zero.
        if (marcado(n, "GERA_CREDITO_DEBITO_ST")) {
            if (num(edtsubstituicao_item) <= 0)
                return recusar(QStringLiteral("Alíquota da ST não Informado. Verifique..."), edtsubstituicao_item);
            if (num(edtbase_substituicao_item) <= 0)
                return recusar(QStringLiteral("Base da ST não Informado. Verifique..."), edtbase_substituicao_item);
            if (num(edtvalor_substituicao_item) <= 0)
                return recusar(QStringLiteral("Valor da ST não Informado. Verifique..."), edtvalor_substituicao_item);
        }
    }
    tr.commit();

    QVariantMap e;
    // SEQ goes into the map only for a line already stored. Its absence marks a new line, whose
    // number is read from the result of the write.
    if (seq_ > 0)
        e.insert(QStringLiteral("SEQ"), seq_);
    e.insert(QStringLiteral("MATERIA_PRIMA"), material);
    e.insert(QStringLiteral("DESCRICAO"), edtdescricao_materia_prima_item->text());
    e.insert(QStringLiteral("UNIDADE"), edtunidade_item->text().trimmed());
    e.insert(QStringLiteral("QUANTIDADE_COMPRA"), os::roundHalfAway(num(edtquantidade_item), 4));
    e.insert(QStringLiteral("TOTAL"), os::roundHalfAway(num(edttotal_item), 2));
    e.insert(QStringLiteral("DESCONTO"), num(edtvalor_desconto_item));
    e.insert(QStringLiteral("NATUREZA_OPERACAO"), natureza);
    // The first entry names std::pair so that the list has a type to deduce; the bare braces after
    // it convert to that type. Each amount is rounded to 2 decimals, so more decimals typed in a
    // field do not reach the table.
    for (const auto& [coluna, campo] : {std::pair{"VALOR_ICMS", edtvalor_icms_item}, {"SUBSTITUICAO", edtsubstituicao_item},
                                        {"BASE_SUBSTITUICAO", edtbase_substituicao_item},
                                        {"VALOR_SUBSTITUICAO", edtvalor_substituicao_item},
                                        {"VALOR_IPI", edtvalor_ipi_item}, {"VALOR_PIS", edtvalor_pis_item},
                                        {"VALOR_COFINS", edtvalor_cofins_item}})
        e.insert(QLatin1String(coluna), os::roundHalfAway(num(campo), 2));
    e.insert(QStringLiteral("PLANO_CONTAS"), edtplano_contas_item->text().trimmed());
    e.insert(QStringLiteral("INDICADOR_PERIODO_APURACAO_IPI"), cbapuracao_ipi->currentText());
    e.insert(QStringLiteral("ITEM_CONFERIDO"), QStringLiteral("2"));
    int seq = 0;
    db::Transaction gravacao(banco_, db::readCommittedNoWait());
    // For a stored line, linha_ goes along as the line the user was looking at; for a new one the
    // pointer is null. seq is filled only after the write answers, and it gives a new line the
    // number used from here on.
    if (!GravarAvisandoRecusa([&] {
            const auto estado =
                itens_entrada_ci::GravarLinhaEntrada(gravacao, EmpresaAtual, lig_.numero(), e,
                                                     itens_entrada_ci::ParametrosControleEntrada::daEmpresaAtual(),
                                                     seq_ > 0 && !linha_.isEmpty() ? &linha_ : nullptr);
            seq = estado.depois.value(QStringLiteral("SEQ")).toInt();
        })) {
        // Changed by another station since it was shown: the stored line comes back.
        if (seq_ > 0 && !linha_.isEmpty()) {
            db::Transaction l(banco_, db::readCommittedNoWait());
            const QVariantMap gravada = itens_entrada_ci::LerLinhaEntrada(l, EmpresaAtual, lig_.numero(), seq_);
            l.commit();
            // If the stored line still equals the one shown, the refusal had another cause, and
            // the typing is kept for correction. Only a real difference reloads the editor,
            // because that discards what was typed.
            if (gravada != linha_)
                carregar(seq_);
        }
        return false;
    }
    // The owner hears of the change before the next line is asked for, so a list it refreshes here
    // already holds this line when proximo looks in it.
    if (lig_.aposAlterar)
        lig_.aposAlterar(seq);
    if (!seguir) {
        // The document's own save goes on from here.
        carregar(seq);
        return true;
    }
    // On through the list; after the last line, a new one or the close.
    const int proximo = lig_.proximo ? lig_.proximo(seq) : 0;
    if (proximo > 0) {
        carregar(proximo);
        edtmateria_prima_item->setFocus();
        return true;
    }
    if (Confirmar(QStringLiteral("Desejas Incluir um Novo Item na Nota Fiscal ?"))) {
        btnnovo_itemClick();
    } else if (!ParsisEmpresaAtual().ativo(parsis::Coluna::GERA_SPED_FISCAL)) {
        carregar(seq);
        if (lig_.focarFechar)
            lig_.focarFechar();
    } else {
        // For the SPED the referenced documents come next: the first line
        // whose nature refers to another invoice.
        const int referenciada = primeiraLinhaReferenciada();
        if (referenciada > 0 && lig_.aposAlterar)
            lig_.aposAlterar(referenciada);
        carregar(referenciada > 0 ? referenciada : seq);
    }
    return true;
}

// Answers the lowest SEQ of this document whose nature is marked as using a referenced invoice, or
// 0 when there is none. It reads the stored lines, so the item being saved counts only because the
// write came first.
int EditorItensControleEntrada::primeiraLinhaReferenciada()
{
    db::Transaction tr(banco_, db::readCommittedNoWait());
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 I.SEQ FROM IT_CONTROLE_INTERNO_ENTRADA I JOIN NATUREZA_OPERACAO N ON "
                                   "N.EMPRESA = I.EMPRESA AND N.CADASTRO = I.NATUREZA_OPERACAO WHERE I.EMPRESA = :E "
                                   "AND I.NUMERO = :N AND N.USA_NOTA_FISCAL_REFERENCIADA = '2' ORDER BY I.SEQ"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("N"), lig_.numero());
    q.open();
    const int seq = q.isEmpty() ? 0 : q.field(0).asInt();
    tr.commit();
    return seq;
}

void EditorItensControleEntrada::btnexcluir_itemClick()
{
    if (!cabecalhoAlteravel(true))
        return;
    // A line not yet stored has nothing to delete, so the button ends quietly, before the question
    // is asked.
    if (seq_ <= 0 || linha_.isEmpty())
        return;
    if (!Confirmar(QStringLiteral("Confirma a exclusão permanente do Item da Compra ?")))
        return;
    db::Transaction tr(banco_, db::readCommittedNoWait());
    if (!GravarAvisandoRecusa([&] {
            itens_entrada_ci::ExcluirLinhaEntrada(tr, EmpresaAtual, lig_.numero(), seq_,
                                                  itens_entrada_ci::ParametrosControleEntrada::daEmpresaAtual());
        }))
        return;
    // Cleared before the owner is called, so that nothing done in the hook still takes the deleted
    // line as the current one. The 0 passed on says that no line is to be selected.
    seq_ = 0;
    if (lig_.aposAlterar)
        lig_.aposAlterar(0);
    edtmateria_prima_item->setFocus();
}

// ---- the fields' rules -----------------------------------------------------------

bool EditorItensControleEntrada::saiuMaterial()
{
    // While desligado_ is set the leave rules do nothing. This one answers true, so its caller
    // does not take the silence for a refusal.
    if (desligado_)
        return true;
    const int codigo = (QStringLiteral("0") + edtmateria_prima_item->text().trimmed()).toInt();
    if (codigo <= 0) {
        edtdescricao_materia_prima_item->clear();
        // On the way to a button no message is shown: "Limpar" or "Novo" would make it pointless,
        // and "Gravar" makes the same check itself. The answer is still false.
        if (!indoParaBotao()) {
            MensagemAtencao(MaterialNaoInformadoEntrada);
            ficar(edtmateria_prima_item);
        }
        return false;
    }
    db::Transaction tr(banco_, db::readCommittedNoWait());
    db::Query m(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO, UNIDADE, INATIVO, TIPO_MATERIA_PRIMA, TIPO_ITEM_PRODUTO, "
                                   "CLASSIFICACAO_FISCAL FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C"));
    m.setInt(QStringLiteral("E"), EmpresaAtual);
    m.setInt(QStringLiteral("C"), codigo);
    m.open();
    // When the material is not on file this stays at its defaults, and AceitarMaterialEntrada
    // decides that case together with the others, such as an inactive material.
    regras_entrada_ci::MaterialEntrada me;
    if (!m.isEmpty()) {
        me.existe = true;
        me.cadastro = codigo;
        me.descricao = m.field("DESCRICAO").asString().trimmed();
        me.inativo = m.field("INATIVO").asString().trimmed();
        me.tipoMateriaPrima = m.field("TIPO_MATERIA_PRIMA").asString().trimmed();
        me.tipoItemProduto = m.field("TIPO_ITEM_PRODUTO").asString().trimmed();
        me.classificacaoFiscal = m.field("CLASSIFICACAO_FISCAL").asString().trimmed();
    }
    const QString unidade = m.isEmpty() ? QString() : m.field("UNIDADE").asString().trimmed();
    tr.commit();
    const auto aceite = regras_entrada_ci::AceitarMaterialEntrada(me, ParsisEmpresaAtual().ativo(parsis::Coluna::GERA_SPED_FISCAL));
    // A refusal may come without a message, but the fields are cleared and the focus returns in
    // either case. The unit goes too, because it belonged to the refused material.
    if (!aceite.aceito) {
        if (!aceite.mensagem.isEmpty())
            MensagemAtencao(aceite.mensagem);
        edtmateria_prima_item->clear();
        edtdescricao_materia_prima_item->clear();
        edtunidade_item->clear();
        ficar(edtmateria_prima_item);
        return false;
    }
    // If the stored line has material 10 with unit "KG", leaving the field with 10 again keeps
    // "KG", and changing to 20 brings the unit of 20. On a new line linha_ is empty, its material
    // reads as 0, and the registered unit replaces the one in the field each time.
    edtdescricao_materia_prima_item->setText(me.descricao);
    // The consumption unit, unless the line already names one.
    if (edtunidade_item->text().trimmed().isEmpty() || linha_.value("MATERIA_PRIMA").toInt() != codigo)
        edtunidade_item->setText(unidade.left(3));
    return true;
}

void EditorItensControleEntrada::saiuUnidade()
{
    if (desligado_)
        return;
    // Empty or not on file: told (the typing stays) unless a button was
    // clicked, whose "Gravar" tells it; one not on file is remembered for it.
    const bool cadastrada = unidadeCadastrada();
    // The warning is also held back when the editor is disabled or the owner says the document is
    // not open, since the focus may leave the field just because the screen is closing it. Without
    // that hook the document counts as open.
    const bool avisar =
        !cadastrada && !indoParaBotao() && isEnabled() && (!lig_.documentoAberto || lig_.documentoAberto());
    // A blank unit is forgotten rather than remembered, because gravarItem tests for blank on its
    // own. An unknown unit is remembered even when no warning is shown now, so that "Gravar" can
    // still stop on it.
    if (cadastrada || edtunidade_item->text().trimmed().isEmpty())
        EsquecerCodigoRecusado(edtunidade_item);
    else
        LembrarCodigoRecusado(edtunidade_item, UnidadeNaoInformadaEntrada, avisar);
    if (avisar) {
        MensagemAtencao(UnidadeNaoInformadaEntrada);
        ui::noteRefusedInput();
        ficar(edtunidade_item);
    }
}

// A blank unit answers false without a query, so callers that treat blank differently from unknown
// must test the field themselves.
bool EditorItensControleEntrada::unidadeCadastrada()
{
    const QString u = edtunidade_item->text().trimmed();
    if (u.isEmpty())
        return false;
    db::Transaction tr(banco_, db::readCommittedNoWait());
    db::Query q(tr, QStringLiteral("SELECT 1 FROM UNIDADE_MEDIDA WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setString(QStringLiteral("C"), u);
    q.open();
    const bool existe = !q.isEmpty();
    tr.commit();
    return existe;
}

// Works out the total from quantity, price and discount, then the taxes. The order matters, as
// pisCofinsDoTotal reads the total back from its field. A total typed by hand is replaced the next
// time one of those three fields is left and accepted.
void EditorItensControleEntrada::recalcular()
{
    definir(edttotal_item,
            regras_entrada_ci::TotalItemEntrada(num(edtquantidade_item), num(edtvalor_item), num(edtvalor_desconto_item)), 2);
    pisCofinsDoTotal();
}

// Takes the total as it stands in the field, whether calculated or typed, and applies the
// company's PIS and COFINS rates. Amounts typed earlier in those two fields are overwritten.
void EditorItensControleEntrada::pisCofinsDoTotal()
{
    const Parsis& s = ParsisEmpresaAtual();
    const auto p = regras_entrada_ci::PisCofinsDoTotal(num(edttotal_item), s.duplo(parsis::Coluna::ALIQUOTA_PIS),
                                                       s.duplo(parsis::Coluna::ALIQUOTA_COFINS));
    definir(edtvalor_pis_item, p.pis, 2);
    definir(edtvalor_cofins_item, p.cofins, 2);
}

void EditorItensControleEntrada::saiuQuantidade()
{
    if (desligado_)
        return;
    // With the focus going to a button, a zero quantity is not refused here but still goes into
    // the calculation, so the total on screen matches the fields; gravarItem refuses it
    // afterwards.
    if (num(edtquantidade_item) <= 0 && !indoParaBotao()) {
        MensagemAtencao(QStringLiteral("Quantidade do Material não Informado ou Inválido. Verifique..."));
        ficar(edtquantidade_item);
        return;
    }
    recalcular();
}

void EditorItensControleEntrada::saiuValor()
{
    if (desligado_)
        return;
    if (num(edtvalor_item) <= 0 && !indoParaBotao()) {
        MensagemAtencao(QStringLiteral("Valor do Material não Informado ou Inválido. Verifique..."));
        ficar(edtvalor_item);
        return;
    }
    // A line from a purchase order keeps the order's price, unless the supervisor agrees.
    const int pedido = linha_.value("NUMERO_PEDIDO").toInt();
    const int seqPedido = linha_.value("SEQ_PEDIDO").toInt();
    // The comparison applies only to a line that names both an order and an order item. Once the
    // owner reports the password as given, later price changes skip it and the user is not asked
    // again.
    if (pedido > 0 && seqPedido > 0 && !(lig_.senhaInformada && lig_.senhaInformada())) {
        db::Transaction tr(banco_, db::readCommittedNoWait());
        db::Query q(tr, QStringLiteral("SELECT VALOR FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("N"), pedido);
        q.setInt(QStringLiteral("S"), seqPedido);
        q.open();
        // A missing order item, a null price and a zero price all become 0, and then there is no
        // price to hold the user to and the typed one stands.
        const double doPedido = q.isEmpty() || q.field(0).isNull() ? 0.0 : q.field(0).asDouble();
        tr.commit();
        // Both prices are compared at 4 decimals, the precision of the field. An order price of
        // 10.00004 matches a typed 10, while a typed 10.0001 does not and asks for the password.
        if (doPedido > 0 && os::roundHalfAway(doPedido, 4) != os::roundHalfAway(num(edtvalor_item), 4)) {
            // Without a hook to ask for the password the answer counts as no, and the order's
            // price goes back into the field. recalcular runs after this, so the total uses the
            // price that was kept.
            const bool aceita =
                lig_.pedirSenha &&
                lig_.pedirSenha(QStringLiteral("O Valor Digitado não Confere com o Valor do Item no Pedido de Compra.\r\r"
                                               "Por favor, Informe a Senha de Administrador do Sistema."));
            if (!aceita)
                definir(edtvalor_item, doPedido, 4);
        }
    }
    recalcular();
}

// No amount is refused here: a blank discount is a normal case and simply takes part in the
// calculation again.
void EditorItensControleEntrada::saiuDesconto()
{
    if (!desligado_)
        recalcular();
}

// A typed total is accepted without comparing it with quantity times price, and those fields are
// not changed. Only PIS and COFINS follow it.
void EditorItensControleEntrada::saiuTotal()
{
    if (desligado_)
        return;
    if (num(edttotal_item) <= 0 && !indoParaBotao()) {
        MensagemAtencao(QStringLiteral("Total do Material não Informado ou Inválido. Verifique..."));
        ficar(edttotal_item);
        return;
    }
    pisCofinsDoTotal();
}

// Opens or closes the PIS and COFINS fields by the nature's flags and answers whether the nature
// exists. With calcular it also fills the description, the stock movement and both tax amounts, as
// for a nature just typed; without it a shown line keeps its stored values.
bool EditorItensControleEntrada::aplicarFlagsNatureza(const QString& codigo, bool calcular)
{
    db::Transaction tr(banco_, db::readCommittedNoWait());
    db::Query n(tr, QStringLiteral("SELECT DESCRICAO, GERA_CREDITO_DEBITO_PIS, GERA_CREDITO_DEBITO_COFINS, "
                                   "INCIDE_PIS_COFINS, MOVIMENTA_ESTOQUE FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND "
                                   "CADASTRO = :C"));
    n.setInt(QStringLiteral("E"), EmpresaAtual);
    n.setString(QStringLiteral("C"), codigo);
    n.open();
    // For a blank or unknown nature the flags keep their defaults, and these decide the two fields
    // below, so they do not keep the state set by the previous nature.
    regras_entrada_ci::FlagsPisCofins f;
    const bool existe = !codigo.isEmpty() && !n.isEmpty();
    if (existe) {
        f.creditoPis = marcado(n, "GERA_CREDITO_DEBITO_PIS");
        f.creditoCofins = marcado(n, "GERA_CREDITO_DEBITO_COFINS");
        f.incidePisCofins = marcado(n, "INCIDE_PIS_COFINS");
    }
    edtvalor_pis_item->setEnabled(f.pisEditavel());
    edtvalor_cofins_item->setEnabled(f.cofinsEditavel());
    if (calcular && existe) {
        edtdescricao_natureza_operacao_item->setText(n.field("DESCRICAO").asString().trimmed());
        cbmovimenta_estoque->setCurrentIndex(marcado(n, "MOVIMENTA_ESTOQUE") ? 0 : 1);
        const Parsis& s = ParsisEmpresaAtual();
        const auto p = regras_entrada_ci::PisCofinsDaNatureza(num(edttotal_item), f, s.duplo(parsis::Coluna::ALIQUOTA_PIS),
                                                              s.duplo(parsis::Coluna::ALIQUOTA_COFINS));
        definir(edtvalor_pis_item, p.pis, 2);
        definir(edtvalor_cofins_item, p.cofins, 2);
    }
    tr.commit();
    return existe;
}

bool EditorItensControleEntrada::saiuNatureza()
{
    if (desligado_)
        return true;
    const QString codigo = edtnatureza_operacao_item->text().trimmed();
    if (codigo.isEmpty()) {
        edtdescricao_natureza_operacao_item->clear();
        if (!indoParaBotao()) {
            MensagemAtencao(NaturezaNaoInformadaEntrada);
            ficar(edtnatureza_operacao_item);
        }
        return false;
    }
    // The header is read at this moment because the rule needs the supplier's state, and the
    // supplier may have changed since the line was shown.
    const Cabecalho c = lerCabecalho();
    const auto aceite = regras_entrada_ci::ValidarNaturezaEntrada(codigo, c.nomeFornecedor, c.estadoFornecedor,
                                                                   ParsisEmpresaAtual().texto(parsis::Coluna::ESTADO));
    if (!aceite.aceita)
        MensagemAtencao(aceite.mensagem);
    // The order of the test matters: for a nature the rule refused, aplicarFlagsNatureza is not
    // run, so its description and taxes never reach the screen.
    if (!aceite.aceita || !aplicarFlagsNatureza(codigo, true)) {
        edtnatureza_operacao_item->clear();
        edtdescricao_natureza_operacao_item->clear();
        // Everything the nature had filled is taken back with it: the stock movement returns to
        // "Não" and both taxes to zero. Otherwise the amounts of the previous nature would stay
        // beside an empty code.
        cbmovimenta_estoque->setCurrentIndex(1);
        definir(edtvalor_pis_item, 0, 2);
        definir(edtvalor_cofins_item, 0, 2);
        ficar(edtnatureza_operacao_item);
        return false;
    }
    return true;
}

// The account is optional, so a blank field is accepted. The description is cleared first, so that
// it cannot stay beside an account it does not belong to.
void EditorItensControleEntrada::saiuPlanoContas()
{
    if (desligado_)
        return;
    const QString conta = edtplano_contas_item->text().trimmed();
    edtdescricao_plano_contas_item->clear();
    if (conta.isEmpty())
        return;
    db::Transaction tr(banco_, db::readCommittedNoWait());
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO, TIPO FROM PLANO_CONTAS WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setString(QStringLiteral("C"), conta);
    q.open();
    if (q.isEmpty()) {
        // Not on file: refused, the typing kept; a click on a button leaves
        // it to that button ("Gravar" tells it), Tab into one does not.
        tr.commit();
        const QString mensagem = MensagemCodigoInexistente(QStringLiteral("Plano Contas"), conta, true);
        // A button can get the focus by mouse or by Tab. During a click the mouse button is still
        // down, and the message is left to the button pressed; with Tab no mouse button is down
        // and no click follows, so the warning must come now.
        const bool avisar = !indoParaBotao() || QApplication::mouseButtons() == Qt::NoButton;
        LembrarCodigoRecusado(edtplano_contas_item, mensagem, avisar);
        if (avisar) {
            MensagemAtencao(mensagem);
            ui::noteRefusedInput();
            ficar(edtplano_contas_item);
        }
        return;
    }
    EsquecerCodigoRecusado(edtplano_contas_item);
    // Only accounts of type "Analítico" take postings. For another type the message names the
    // account and its type, and the field is cleared, unlike for an unknown account, whose typing
    // is kept for correction.
    if (q.field("TIPO").asString().trimmed() == QStringLiteral("Analítico")) {
        edtdescricao_plano_contas_item->setText(q.field("DESCRICAO").asString().trimmed());
    } else {
        MensagemAtencao(QStringLiteral("O Plano de Contas %1 %2 é do Tipo %3\rSomente é permitido lançar Plano de "
                                           "Contas do Tipo Analítico. Verifique...")
                                .arg(conta, q.field("DESCRICAO").asString().trimmed(), q.field("TIPO").asString().trimmed()));
        edtplano_contas_item->clear();
    }
    tr.commit();
}

// ---- lookups (F4) and registers (F3) ----------------------------------------------

namespace {

// Ties each field to its forms, and answers null for a field without lookup. pesquisar and
// cadastrar use the result without testing it, so they may be called only for the four fields
// listed here. The entries are static, so the pointers stay valid.
const PesquisaItem* pesquisaDe(const EditorItensControleEntrada& e, QObject* campo)
{
    static const PesquisaItem material{"Tfrmcons_materia_prima", "Tfrmcad_materia_prima", "IDXDESCRICAO_MATERIA_PRIMA",
                                       "IDXREFERENCIA_MATERIA_PRIMA", "n", 0};
    static const PesquisaItem unidade{"Tfrmcons_unidade_medida", "Tfrmcad_unidade_medida",
                                      "IDXDESCRICAO_UNIDADE_MEDIDA", "", "n", 6};
    // The limit of 10 equals the maximum length of the nature field, as 20 does for the account,
    // so an accepted answer is not cut when it is put in the field.
    static const PesquisaItem natureza{"Tfrmcons_natureza_operacao", "Tfrmcad_natureza_operacao",
                                       "IDXDESCRICAO_NATUREZA", "", "n", 10};
    static const PesquisaItem conta{"Tfrmcons_plano_contas", "Tfrmcad_plano_contas", "IDXDESCRICAO_PLANO_CONTAS", "",
                                    "s", 20};
    if (campo == e.edtmateria_prima_item)
        return &material;
    if (campo == e.edtunidade_item)
        return &unidade;
    if (campo == e.edtnatureza_operacao_item)
        return &natureza;
    if (campo == e.edtplano_contas_item)
        return &conta;
    return nullptr;
}

} // namespace

// Takes F3 and F4 only when pressed without a modifier and in a field that has a lookup. Answering
// true ends the key there; in other cases the event goes on as usual, so typing and combinations
// such as Alt+F4 are not touched.
bool EditorItensControleEntrada::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        if (k->modifiers() == Qt::NoModifier && (k->key() == Qt::Key_F4 || k->key() == Qt::Key_F3)
            && pesquisaDe(*this, objeto)) {
            // The cast holds because pesquisaDe has just matched the object with one of four
            // QLineEdit members.
            auto* campo = static_cast<QLineEdit*>(objeto);
            if (k->key() == Qt::Key_F4)
                pesquisar(campo);
            else
                cadastrar(campo);
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// Opens the lookup, takes its answer as a number or text according to the field, and then runs the
// field's leave rule on it. The answer thus passes the same checks and fills the same derived
// fields as a typed code.
void EditorItensControleEntrada::pesquisar(QLineEdit* campo)
{
    const PesquisaItem* p = pesquisaDe(*this, campo);
    PedidoPesquisa pedido;
    pedido.modo = QString::fromLatin1(p->modo);
    pedido.indiceNome = QString::fromLatin1(p->indice);
    pedido.indiceAlternativo = QString::fromLatin1(p->indiceAlternativo);
    // The nature starts the search from its description and the account from its code; the
    // material and the unit open without a starting text.
    if (campo == edtnatureza_operacao_item)
        pedido.texto = edtdescricao_natureza_operacao_item->text();
    else if (campo == edtplano_contas_item)
        pedido.texto = edtplano_contas_item->text();
    if (campo == edtmateria_prima_item)
        pedido.filtro.tipo = QStringLiteral("Material");
    // Kept because TituloTelaAtiva is global and the form opened in between may set its own title
    // there.
    const QString titulo = window()->windowTitle();
    const QString classe = QString::fromLatin1(p->consulta);
    const RespostaPesquisa r = Pesquisar(pedido, [this, classe] { AbrirFormulario(classe, this, true); });
    TituloTelaAtiva = titulo;
    IndicePesquisaNome.clear();
    QString valor;
    // A size of 0 means a numeric answer, taken only if something was chosen and the code is not
    // 0. For text, an answer longer than the field allows is dropped whole: a nature of 11
    // characters would be ignored, not cut to 10 and taken for another code.
    if (p->tamanho == 0) {
        if (r.escolheu() && r.codigo != 0)
            valor = QString::number(r.codigo);
    } else {
        const QString t = r.texto.trimmed();
        if (!t.isEmpty() && t.size() <= p->tamanho)
            valor = t;
    }
    // A lookup closed without a usable choice leaves the field and its typing as they were.
    if (valor.isEmpty())
        return;
    // Read and applied as if typed.
    campo->setText(valor);
    // The focus comes before the signal, because the leave rule asks indoParaBotao. setText does
    // not emit editingFinished, so the signal is sent by hand; without it the description, unit or
    // taxes of the chosen code would not be filled.
    campo->setFocus();
    Q_EMIT campo->editingFinished();
    campo->selectAll();
}

// Opens the register behind the field. Nothing is brought back from it: the field keeps its text,
// and changed data shows up when the field's rule next runs.
void EditorItensControleEntrada::cadastrar(QLineEdit* campo)
{
    const PesquisaItem* p = pesquisaDe(*this, campo);
    // The register gets the current material through this global; a blank field gives 0. The other
    // three fields do not set it.
    if (campo == edtmateria_prima_item)
        CodigoSelecionado = (QStringLiteral("0") + campo->text().trimmed()).toInt();
    const QString titulo = window()->windowTitle();
    const int tela = TelaAtual;
    AbrirFormulario(QString::fromLatin1(p->cadastro), this, true);
    // Log rows written later carry this screen again.
    TituloTelaAtiva = titulo;
    TelaAtual = tela;
}
