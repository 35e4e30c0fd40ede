#include "invoice_flow/umov_nota_fiscal_venda_vencimento.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/usenha.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "services/repeticao.h"
#include "treasury/movimentos_conta.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/ui/table_model.h"
#include "platform/ui/value_text.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString FormatoDataVencimento = QStringLiteral("dd/MM/yyyy");

bool temDigitoVencimento(const QString& t)
{
    return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
}

QString dataTexto(const QVariant& v)
{
    return v.toDateTime().isValid() ? v.toDateTime().date().toString(FormatoDataVencimento) : QString();
}

QLineEdit* campoVencimento(QWidget* pai, const char* nome, int largura, bool maiusculas = true)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (largura > 0)
        e->setMaxLength(largura);
    if (maiusculas)
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        });
    return e;
}

// The delivery and observation columns the form reads and writes on NOTA.
const char* const ColunasEntregaNota[] = {"CNPJ_CPF_ENTREGA", "ENDERECO_ENTREGA", "NUMERO_ENDERECO_ENTREGA",
                                          "COMPLEMENTO_ENTREGA", "BAIRRO_ENTREGA", "CEP_ENTREGA",
                                          "CIDADE_ENTREGA", "ESTADO_ENTREGA"};

// The grid's cell editor: "." typed as ",", and an ellipsis button on the
// instruction and account cells.
class DelegadoGradeVencimento : public ui::DecimalCommaDelegate {
public:
    DelegadoGradeVencimento(QObject* pai, QList<int> colunasBotao, std::function<void(int, int)> botao)
        : ui::DecimalCommaDelegate(pai), colunasBotao_(std::move(colunasBotao)), botao_(std::move(botao))
    {
    }
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override
    {
        if (!colunasBotao_.contains(indice.column()))
            return ui::DecimalCommaDelegate::createEditor(pai, opcao, indice);
        auto* editor = new QWidget(pai);
        editor->setAutoFillBackground(true);
        auto* layout = new QHBoxLayout(editor);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* linha = new QLineEdit(editor);
        linha->setObjectName(QStringLiteral("texto"));
        linha->setFrame(false);
        auto* botao = new QToolButton(editor);
        botao->setObjectName(QStringLiteral("ellipsis"));
        botao->setText(QStringLiteral("..."));
        botao->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(linha, 1);
        layout->addWidget(botao);
        editor->setFocusProxy(linha);
        const QPersistentModelIndex celula(indice);
        auto* self = const_cast<DelegadoGradeVencimento*>(this);
        connect(botao, &QToolButton::clicked, self, [self, editor, celula] {
            // What was typed is dropped: the lookup's choice fills the cell.
            emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
            if (celula.isValid())
                self->botao_(celula.row(), celula.column());
        });
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& indice) const override
    {
        if (auto* linha = editor->findChild<QLineEdit*>(QStringLiteral("texto")))
            linha->setText(indice.data(Qt::EditRole).toString());
        else
            ui::DecimalCommaDelegate::setEditorData(editor, indice);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* modelo, const QModelIndex& indice) const override
    {
        if (auto* linha = editor->findChild<QLineEdit*>(QStringLiteral("texto")))
            modelo->setData(indice, linha->text());
        else
            ui::DecimalCommaDelegate::setModelData(editor, modelo, indice);
    }

private:
    QList<int> colunasBotao_;
    std::function<void(int, int)> botao_;
};

} // namespace

Tfrmmov_nota_fiscal_venda_vencimento::Tfrmmov_nota_fiscal_venda_vencimento(const DocumentoVencimento& documento,
                                                                           QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_nota_fiscal_venda_vencimento"), parent)
{
    setObjectName(QStringLiteral("frmmov_nota_fiscal_venda_vencimento"));
    setWindowTitle(QStringLiteral("Vencimento dos Títulos a Receber..."));
    // Part of the screen that opened it: no access check of its own.
    setChecksAccess(false);
    TituloTelaAtiva = windowTitle();
    telaChamador_ = TelaAtual;
    AbrirParametrosEmpresa();
    regras_ = std::make_unique<VencimentoNota>(dm->Interbase, documento);
    trnota_ = std::make_unique<db::Transaction>(dm->Interbase, db::readCommittedNoWait());
    trnota_->start();

    auto* layout = new QVBoxLayout(this);
    dbreceber = new QTableWidget(0, 10, this);
    dbreceber->setObjectName(QStringLiteral("dbreceber"));
    dbreceber->setHorizontalHeaderLabels(
        {QStringLiteral("Parc."), QStringLiteral("Emissão"), QStringLiteral("Dias"), QStringLiteral("Vencimento"),
         QStringLiteral("Valor"), QStringLiteral("Instrução"), QStringLiteral("Descrição da Instrução de Cobrança"),
         QStringLiteral("Núm. Boleto (externo)"), QStringLiteral("Conta"), QStringLiteral("Descrição da Conta")});
    dbreceber->verticalHeader()->hide();
    dbreceber->setSelectionMode(QAbstractItemView::SingleSelection);
    dbreceber->setEditTriggers(QAbstractItemView::AllEditTriggers);
    dbreceber->setColumnHidden(NumeroBoleto, !ParametroAtivo(QStringLiteral("UTILIZA_BOLETO_EXTERNO")));
    const int larguras[] = {40, 85, 45, 85, 95, 60, 230, 130, 55, 200};
    for (int c = 0; c < 10; ++c)
        dbreceber->setColumnWidth(c, larguras[c]);
    auto* delegado = new DelegadoGradeVencimento(dbreceber, {Instrucao, Conta},
                                                 [this](int l, int c) { dbreceberEditButtonClick(l, c); });
    delegado->setColumns({Parc, Emissao, Dias, Vencimento, Valor, Instrucao, DescricaoInstrucao, NumeroBoleto, Conta,
                          DescricaoConta});
    dbreceber->setItemDelegate(delegado);
    dbreceber->installEventFilter(this);
    layout->addWidget(dbreceber, 3);

    auto* meio = new QHBoxLayout();
    auto* entrega = new QGroupBox(QStringLiteral(" Endereço de Entrega "), this);
    auto* fe = new QFormLayout(entrega);
    edtcnpj_cpf = campoVencimento(entrega, "edtcnpj_cpf", 18);
    edtendereco_entrega = campoVencimento(entrega, "edtendereco_entrega", 60);
    edtnumero_entrega = campoVencimento(entrega, "edtnumero_entrega", 10);
    edtcomplemento_entrega = campoVencimento(entrega, "edtcomplemento_entrega", 60);
    edtbairro_entrega = campoVencimento(entrega, "edtbairro_entrega", 60);
    edtcep_entrega = campoVencimento(entrega, "edtcep_entrega", 10);
    edtcidade_entrega = campoVencimento(entrega, "edtcidade_entrega", 60);
    edtestado_entrega = campoVencimento(entrega, "edtestado_entrega", 2);
    edtcidade_entrega->setReadOnly(true);
    edtestado_entrega->setReadOnly(true);
    // Shown only: Enter and Tab pass them by.
    edtcidade_entrega->setFocusPolicy(Qt::ClickFocus);
    edtestado_entrega->setFocusPolicy(Qt::ClickFocus);
    auto* linhaCep = new QWidget(entrega);
    auto* hc = new QHBoxLayout(linhaCep);
    hc->setContentsMargins(0, 0, 0, 0);
    hc->addWidget(edtcep_entrega);
    btncep_entrega = new QToolButton(linhaCep);
    btncep_entrega->setObjectName(QStringLiteral("btncep_entrega"));
    btncep_entrega->setText(QStringLiteral("..."));
    btncep_entrega->setFocusPolicy(Qt::NoFocus);
    hc->addWidget(btncep_entrega);
    hc->addStretch(1);
    fe->addRow(QStringLiteral("CNPJ / CPF"), edtcnpj_cpf);
    fe->addRow(QStringLiteral("Endereço"), edtendereco_entrega);
    fe->addRow(QStringLiteral("Número"), edtnumero_entrega);
    fe->addRow(QStringLiteral("Complemento"), edtcomplemento_entrega);
    fe->addRow(QStringLiteral("Bairro"), edtbairro_entrega);
    fe->addRow(QStringLiteral("Cep"), linhaCep);
    fe->addRow(QStringLiteral("Cidade"), edtcidade_entrega);
    fe->addRow(QStringLiteral("Estado"), edtestado_entrega);
    meio->addWidget(entrega, 1);
    auto* obs = new QGroupBox(QStringLiteral("Observação Extra da Nota Fiscal"), this);
    auto* vo = new QVBoxLayout(obs);
    for (int i = 1; i <= 6; ++i) {
        auto* e = campoVencimento(obs, "", 67);
        e->setObjectName(QStringLiteral("edtobservacao_extra_%1").arg(i));
        edtobservacao_extra << e;
        vo->addWidget(e);
    }
    vo->addWidget(new QLabel(QStringLiteral("Observação do Pedido de Venda"), obs));
    mmobservacao_pedido = new QPlainTextEdit(obs);
    mmobservacao_pedido->setObjectName(QStringLiteral("mmobservacao_pedido"));
    vo->addWidget(mmobservacao_pedido);
    vo->addWidget(new QLabel(QStringLiteral("Legislações"), obs));
    mmlegislacao = new QPlainTextEdit(obs);
    mmlegislacao->setObjectName(QStringLiteral("mmlegislacao"));
    mmlegislacao->setReadOnly(true);
    mmlegislacao->setFocusPolicy(Qt::ClickFocus);
    vo->addWidget(mmlegislacao);
    meio->addWidget(obs, 1);
    layout->addLayout(meio, 2);

    auto* botoes = new QHBoxLayout();
    botoes->addStretch(1);
    auto botao = [&](const QString& texto, const char* nome) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        botoes->addWidget(b);
        return b;
    };
    btnGravar = botao(QStringLiteral("&Gravar"), "btnGravar");
    btnExcluir = botao(QStringLiteral("&Excluir"), "btnExcluir");
    btnlimpar = botao(QStringLiteral("&Limpar"), "btnlimpar");
    btnSair = botao(QStringLiteral("&Sair"), "btnSair");
    layout->addLayout(botoes);
    // F10 saves as "&Gravar" does (the delivery address and the remarks
    // too), leaving the field being typed in first, and then closes.
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { btnGravarClick(); }, btnGravar, Qt::Key_F10, false, true});
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    connect(btnlimpar, &QPushButton::clicked, this, [this] { btnlimparClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    connect(edtcnpj_cpf, &QLineEdit::editingFinished, this, [this] { edtcnpj_cpfExit(); });
    connect(btncep_entrega, &QToolButton::clicked, this, [this] { edtcep_entregaButtonClick(); });
    connect(edtcep_entrega, &QLineEdit::editingFinished, this, [this] { edtcep_entregaExit(); });
    for (QLineEdit* e : {edtcnpj_cpf, edtendereco_entrega, edtnumero_entrega, edtcomplemento_entrega, edtbairro_entrega,
                         edtcep_entrega})
        e->installEventFilter(this);
    // Enter passes from cell to cell and Down goes to the next row; the
    // function keys of the grid, the postal code and the form.
    for (const int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier, [this] { teclaEnterGrade(); }, false, dbreceber});
    keys().addAction({Qt::Key_Down, Qt::NoModifier, [this] { teclaBaixoGrade(); }, false, dbreceber});
    keys().addAction({Qt::Key_F3, Qt::NoModifier, [this] { abrirCadastroGrade(); }, false, dbreceber});
    keys().addAction({Qt::Key_F4, Qt::NoModifier,
                      [this] { dbreceberEditButtonClick(dbreceber->currentRow(), dbreceber->currentColumn()); },
                      false, dbreceber});
    keys().addAction({Qt::Key_F3, Qt::NoModifier, [this] { abrirCadastroCep(); }, false, edtcep_entrega});
    keys().addAction({Qt::Key_F6, Qt::NoModifier, [this] { btnExcluirClick(); }});
    connect(dbreceber, &QTableWidget::cellChanged, this, [this](int l, int c) { celulaAlterada(l, c); });
    connect(dbreceber, &QTableWidget::currentCellChanged, this, [this](int l, int c, int anterior, int) {
        if (carregando_)
            return;
        if (anterior >= 0 && anterior != l && anterior < alteradas_.size() && alteradas_[anterior]) {
            carregando_ = true;
            dbreceber->setCurrentCell(anterior, c);
            carregando_ = false;
            if (!gravarLinha())
                return;
            carregando_ = true;
            dbreceber->setCurrentCell(l, c);
            carregando_ = false;
        }
        entrouColuna(l, c);
    });
    resize(1000, 640);

    PermiteAlterarParcelas = !regras_->NotaAutorizada() || alteraNotaAutorizada();
    lerNota();
    carregar();
}

Tfrmmov_nota_fiscal_venda_vencimento::~Tfrmmov_nota_fiscal_venda_vencimento()
{
    if (trnota_ && trnota_->isActive())
        trnota_->rollback();
}

void Tfrmmov_nota_fiscal_venda_vencimento::screenShown()
{
    if (regras_->documento().valorTotal > 0 && PermiteAlterarParcelas) {
        dbreceber->setFocus();
        if (dbreceber->rowCount() > 0)
            dbreceber->setCurrentCell(0, Emissao);
    } else {
        edtobservacao_extra.first()->setFocus();
    }
}

namespace {

const QString SelectEntregaNota =
    QStringLiteral("SELECT CNPJ_CPF_ENTREGA, ENDERECO_ENTREGA, NUMERO_ENDERECO_ENTREGA, COMPLEMENTO_ENTREGA, "
                   "BAIRRO_ENTREGA, CEP_ENTREGA, CIDADE_ENTREGA, ESTADO_ENTREGA, OBSERVACAO_EXTRA_01, "
                   "OBSERVACAO_EXTRA_02, OBSERVACAO_EXTRA_03, OBSERVACAO_EXTRA_04, OBSERVACAO_EXTRA_05, "
                   "OBSERVACAO_EXTRA_06, OBSERVACAO_PEDIDO, OBSERVACAO_LEGISLACAO, CODIGO_CIDADE_ENTREGA FROM NOTA "
                   "WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N");

// The stored columns the form writes, as stored.
QStringList colunasEntregaGravadas(const db::Query& q)
{
    QStringList r;
    for (int c = 0; c < q.fieldCount(); ++c)
        if (c != 15) // the legislation remark is only shown
            r << (q.field(c).isNull() ? QString() : q.field(c).asString());
    return r;
}

} // namespace

void Tfrmmov_nota_fiscal_venda_vencimento::vincularNota(db::Query& q) const
{
    const DocumentoVencimento& d = regras_->documento();
    q.setInt(QStringLiteral("E"), d.chave.empresa);
    q.setInt(QStringLiteral("S"), d.chave.serie);
    q.setInt(QStringLiteral("N"), d.chave.numero);
}

void Tfrmmov_nota_fiscal_venda_vencimento::lerNota()
{
    const DocumentoVencimento& d = regras_->documento();
    db::Query q(dm->Interbase, *trnota_, SelectEntregaNota);
    vincularNota(q);
    q.open();
    if (q.isEmpty())
        return;
    entregaGravada_ = colunasEntregaGravadas(q);
    QLineEdit* campos[] = {edtcnpj_cpf,      edtendereco_entrega, edtnumero_entrega, edtcomplemento_entrega,
                           edtbairro_entrega, edtcep_entrega,     edtcidade_entrega, edtestado_entrega};
    for (int i = 0; i < 8; ++i)
        campos[i]->setText(q.field(QLatin1String(ColunasEntregaNota[i])).asString());
    for (int i = 0; i < 6; ++i)
        edtobservacao_extra[i]->setText(q.field(QStringLiteral("OBSERVACAO_EXTRA_%1").arg(i + 1, 2, 10, QLatin1Char('0'))).asString());
    mmobservacao_pedido->setPlainText(q.field(QStringLiteral("OBSERVACAO_PEDIDO")).asString());
    codigoCidadeEntrega_ = q.field(QStringLiteral("CODIGO_CIDADE_ENTREGA")).asInt();
    entregaLida_ = textosEntrega();
    QString legislacao;
    db::Query l(dm->Interbase, *trnota_,
                QStringLiteral("SELECT DISTINCT OBSERVACAO_LEGISLACAO FROM IT_NOTA WHERE EMPRESA = :E AND SERIE = :S "
                               "AND NUMERO = :N AND ((LEGISLACAO IS NOT NULL) OR (LEGISLACAO <= 0))"));
    l.setInt(QStringLiteral("E"), d.chave.empresa);
    l.setInt(QStringLiteral("S"), d.chave.serie);
    l.setInt(QStringLiteral("N"), d.chave.numero);
    l.open();
    for (; !l.eof(); l.next())
        legislacao += l.field(0).asString() + QLatin1Char('\r');
    if (!q.field(QStringLiteral("OBSERVACAO_LEGISLACAO")).asString().isEmpty())
        legislacao += q.field(QStringLiteral("OBSERVACAO_LEGISLACAO")).asString();
    mmlegislacao->setPlainText(legislacao);
}

QString Tfrmmov_nota_fiscal_venda_vencimento::celula(int linha, int coluna) const
{
    const auto* item = dbreceber->item(linha, coluna);
    return item ? item->text() : QString();
}

void Tfrmmov_nota_fiscal_venda_vencimento::carregar()
{
    parcelas_ = regras_->Parcelas();
    novas_ = QList<bool>(parcelas_.size(), false);
    alteradas_ = QList<bool>(parcelas_.size(), false);
    carregando_ = true;
    dbreceber->setRowCount(parcelas_.size());
    for (int i = 0; i < parcelas_.size(); ++i)
        preencherLinha(i);
    carregando_ = false;
}

void Tfrmmov_nota_fiscal_venda_vencimento::preencherLinha(int linha)
{
    const bool antes = carregando_;
    carregando_ = true;
    const ParcelaNota& p = parcelas_[linha];
    const double valor = p.value(QStringLiteral("VALOR")).toDouble();
    const QString textos[] = {
        p.value(QStringLiteral("SEQ")).toString(),
        dataTexto(p.value(QStringLiteral("EMISSAO"))),
        p.value(QStringLiteral("DIAS")).isNull() ? QString() : p.value(QStringLiteral("DIAS")).toString(),
        dataTexto(p.value(QStringLiteral("VENCIMENTO"))),
        valor != 0 ? os::formatNumber(valor, 2) : QString(),
        p.value(QStringLiteral("INSTRUCAO_COBRANCA")).toInt() > 0 ? p.value(QStringLiteral("INSTRUCAO_COBRANCA")).toString()
                                                                   : QString(),
        p.value(QStringLiteral("DESCRICAO_INSTRUCAO_COBRANCA")).toString(),
        p.value(QStringLiteral("NUMERO_BOLETO")).toString(),
        p.value(QStringLiteral("CONTA")).toInt() > 0 ? p.value(QStringLiteral("CONTA")).toString() : QString(),
        p.value(QStringLiteral("DESCRICAO_CONTA")).toString()};
    const bool recebido = p.value(QStringLiteral("DATA_RECEBIMENTO")).toDateTime().isValid();
    for (int c = 0; c < 10; ++c) {
        auto* item = dbreceber->item(linha, c);
        if (!item) {
            item = new QTableWidgetItem();
            dbreceber->setItem(linha, c, item);
        }
        item->setText(textos[c]);
        Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        if (PermiteAlterarParcelas && c != Parc && c != DescricaoInstrucao && c != DescricaoConta)
            f |= Qt::ItemIsEditable;
        item->setFlags(f);
        item->setForeground(recebido ? QBrush(Qt::gray) : QBrush());
    }
    carregando_ = antes;
}

void Tfrmmov_nota_fiscal_venda_vencimento::digitarCelula(int linha, int coluna, const QString& texto)
{
    dbreceber->setCurrentCell(linha, coluna);
    dbreceber->item(linha, coluna)->setText(texto);
}

void Tfrmmov_nota_fiscal_venda_vencimento::celulaAlterada(int linha, int coluna)
{
    if (carregando_ || linha < 0 || linha >= parcelas_.size())
        return;
    if (!alteradas_[linha]) {
        // An authorised return invoice refers to this one: nothing may change.
        if (!novas_[linha] && regras_->VerificarNotaDevolvida()) {
            preencherLinha(linha);
            return;
        }
        alteradas_[linha] = true;
    }
    ParcelaNota& p = parcelas_[linha];
    const QString texto = celula(linha, coluna).trimmed();
    const QDate emissao = p.value(QStringLiteral("EMISSAO")).toDateTime().date();
    auto lerCodigo = [&](const QString& sql) {
        auto q = std::make_unique<db::Query>(regras_->transacao(), sql);
        q->setInt(QStringLiteral("E"), EmpresaAtual);
        q->setInt(QStringLiteral("C"), (QStringLiteral("0") + texto).toInt());
        q->open();
        return q;
    };
    switch (coluna) {
    case Emissao: {
        const QDate d = QDate::fromString(texto, FormatoDataVencimento);
        if (d.isValid()) {
            p[QStringLiteral("EMISSAO")] = QDateTime(d, QTime(0, 0));
        } else {
            if (temDigitoVencimento(texto))
                MensagemAtencao(QStringLiteral("Data não informada ou inválida. Verifique...") + texto);
            p.remove(QStringLiteral("EMISSAO"));
        }
        break;
    }
    case Vencimento: {
        const QDate d = QDate::fromString(texto, FormatoDataVencimento);
        if (!d.isValid()) {
            if (temDigitoVencimento(texto))
                MensagemAtencao(QStringLiteral("Data não informada ou inválida. Verifique...") + texto);
            p.remove(QStringLiteral("VENCIMENTO"));
        } else if (const auto dias = VencimentoNota::DiasPorVencimento(emissao, d)) {
            p[QStringLiteral("VENCIMENTO")] = QDateTime(d, QTime(0, 0));
            p[QStringLiteral("DIAS")] = *dias;
        } else {
            MensagemAtencao(QStringLiteral("Data de vencimento não pode ser menor que data de emissão. Verifique"));
            p.remove(QStringLiteral("VENCIMENTO"));
        }
        break;
    }
    case Dias: {
        bool ok = false;
        const int dias = texto.toInt(&ok);
        if (ok) {
            p[QStringLiteral("DIAS")] = dias;
            p[QStringLiteral("VENCIMENTO")] = QDateTime(
                VencimentoNota::VencimentoPorDias(emissao, dias, ParametroAtivo(QStringLiteral("UTILIZA_DIA_FATURAMENTO_VENCTO"))),
                QTime(0, 0));
        } else {
            p.remove(QStringLiteral("DIAS"));
            p[QStringLiteral("VENCIMENTO")] = QDateTime(regras_->documento().emissao, QTime(0, 0));
        }
        break;
    }
    case Valor: {
        // Shown with its thousands dot, read as shown; what does not read is told and emptied.
        const std::optional<double> v = ui::readTypedNumber(texto, QStringLiteral("Valor"));
        if (v)
            p[QStringLiteral("VALOR")] = os::roundHalfAway(*v, 2);
        else
            p.remove(QStringLiteral("VALOR"));
        break;
    }
    case Instrucao: {
        auto lida = lerCodigo(QStringLiteral("SELECT CADASTRO, DESCRICAO, SITUACAO_TITULO FROM INSTRUCAO_COBRANCA "
                                             "WHERE EMPRESA = :E AND CADASTRO = :C"));
        db::Query& q = *lida;
        p[QStringLiteral("INSTRUCAO_COBRANCA")] = q.isEmpty() ? QVariant() : q.field(0).value();
        p[QStringLiteral("DESCRICAO_INSTRUCAO_COBRANCA")] = q.isEmpty() ? QVariant() : q.field(1).value();
        p[QStringLiteral("SITUACAO_TITULO")] = q.isEmpty() ? QVariant() : q.field(2).value();
        break;
    }
    case Conta: {
        auto lida = lerCodigo(QStringLiteral("SELECT CADASTRO, DESCRICAO FROM CONTA WHERE EMPRESA = :E AND "
                                             "CADASTRO = :C"));
        db::Query& q = *lida;
        p[QStringLiteral("CONTA")] = q.isEmpty() ? QVariant() : q.field(0).value();
        p[QStringLiteral("DESCRICAO_CONTA")] = q.isEmpty() ? QVariant() : q.field(1).value();
        break;
    }
    case NumeroBoleto:
        p[QStringLiteral("NUMERO_BOLETO")] = texto;
        break;
    default:
        break;
    }
    preencherLinha(linha);
}

bool Tfrmmov_nota_fiscal_venda_vencimento::gravarLinha()
{
    const int linha = dbreceber->currentRow();
    if (linha < 0 || linha >= parcelas_.size() || !alteradas_[linha])
        return true;
    bool limpar = false;
    ParcelaNota p = parcelas_[linha];
    if (!regras_->GravarParcelaDigitada(p, novas_[linha], alteraNotaAutorizada(), &limpar)) {
        // The row's changes are dropped, as the rolled-back dataset would.
        carregar();
        if (limpar)
            novaLinha();
        return false;
    }
    carregar();
    return true;
}

void Tfrmmov_nota_fiscal_venda_vencimento::novaLinha()
{
    if (!novas_.isEmpty() && novas_.last())
        return;
    if (regras_->VerificarNotaDevolvida())
        return;
    parcelas_ << regras_->NovaParcela();
    novas_ << true;
    // Stored only once something is typed into it.
    alteradas_ << false;
    carregando_ = true;
    dbreceber->setRowCount(parcelas_.size());
    preencherLinha(parcelas_.size() - 1);
    dbreceber->setCurrentCell(parcelas_.size() - 1, Emissao);
    carregando_ = false;
}

void Tfrmmov_nota_fiscal_venda_vencimento::entrouColuna(int linha, int coluna)
{
    if (linha < 0 || linha >= parcelas_.size())
        return;
    if (coluna == Parc) {
        dbreceber->setCurrentCell(linha, Emissao);
    } else if (coluna == Valor && regras_->documento().valorTotal > 0 &&
               parcelas_[linha].value(QStringLiteral("VALOR")).toDouble() == 0) {
        if (const auto resto = regras_->ValorRestante()) {
            dbreceber->item(linha, Valor)->setText(os::formatNumber(*resto, 2));
        } else {
            close();
        }
    } else if (coluna == DescricaoInstrucao) {
        dbreceber->setCurrentCell(linha, dbreceber->isColumnHidden(NumeroBoleto) ? Conta : NumeroBoleto);
    } else if (coluna == DescricaoConta) {
        if (linha == parcelas_.size() - 1) {
            if (gravarLinha())
                novaLinha();
        } else {
            dbreceber->setCurrentCell(linha + 1, Emissao);
        }
    }
}

// The user may change an authorised invoice's instalments: not only the
// invoice pending when the form opened.
bool Tfrmmov_nota_fiscal_venda_vencimento::alteraNotaAutorizada() const
{
    return UsuarioAdministrador || UsuarioResponsavelFinanceiro() || senhaDigitada_;
}

bool Tfrmmov_nota_fiscal_venda_vencimento::liberarParcelas()
{
    if (!PermiteAlterarParcelas && SolicitarSenhaPrevencao())
        PermiteAlterarParcelas = senhaDigitada_ = true;
    return PermiteAlterarParcelas;
}

bool Tfrmmov_nota_fiscal_venda_vencimento::entrarGrade()
{
    // Asked once on the way in: the focus coming back is not asked again.
    if (!PermiteAlterarParcelas && !senhaPedida_) {
        senhaPedida_ = true;
        if (liberarParcelas())
            carregar();
    }
    if (!PermiteAlterarParcelas)
        edtobservacao_extra.first()->setFocus();
    return PermiteAlterarParcelas;
}

void Tfrmmov_nota_fiscal_venda_vencimento::btnExcluirClick()
{
    const int linha = dbreceber->currentRow();
    if (linha >= 0 && linha < novas_.size() && novas_[linha])
        return;
    if (parcelas_.isEmpty()) {
        MensagemAtencao(QStringLiteral("Não existem vencimentos a serem excluídos. Verifique..."));
        return;
    }
    // Deleting an instalment changes the instalments: the grid's guard.
    if (!liberarParcelas())
        return;
    if (!Confirmar(QStringLiteral("Confirma a exclusão permanente das parcelas?")))
        return;
    const ParcelaNota parcela = parcelas_[std::max(linha, 0)];
    // A paid one takes its payments along: the password deleting a paid title
    // asks everywhere, unless it was just typed here for the instalments.
    if (!senhaDigitada_ && regras_->ParcelaComPagamentos(parcela) && !SenhaExclusaoTitulo())
        return;
    regras_->ExcluirParcelaDigitada(parcela, alteraNotaAutorizada());
    carregar();
    dbreceber->setFocus();
}

void Tfrmmov_nota_fiscal_venda_vencimento::btnlimparClick()
{
    carregar();
    novaLinha();
    if (PermiteAlterarParcelas)
        dbreceber->setFocus();
    else
        edtobservacao_extra.first()->setFocus();
}

bool Tfrmmov_nota_fiscal_venda_vencimento::edtcnpj_cpfExit()
{
    const QString digitos = ExtrairDigitos(edtcnpj_cpf->text());
    if (digitos.isEmpty())
        return true;
    const bool saindo = btnSair->hasFocus() || btnlimpar->hasFocus();
    if (digitos.size() != 11 && digitos.size() != 14) {
        if (saindo)
            return true;
        MensagemAtencao(QStringLiteral("C.N.P.J.  ou  C.P.F.  inválido.  Verifique..."));
        edtcnpj_cpf->setFocus();
        edtcnpj_cpf->selectAll();
        return false;
    }
    const bool cpf = digitos.size() == 11;
    const QString texto = cpf ? FormatarCpf(digitos) : FormatarCnpj(digitos);
    edtcnpj_cpf->setText(texto);
    const bool valido = cpf ? ValidarDigitoCpf(digitos) : ValidarDigitoCnpj(texto);
    if (!valido && !saindo) {
        MensagemAtencao(cpf ? QStringLiteral("C.P.F.  inválido.  Verifique...")
                            : QStringLiteral("C.N.P.J.  inválido.  Verifique..."));
        edtcnpj_cpf->setFocus();
    }
    return valido;
}

bool Tfrmmov_nota_fiscal_venda_vencimento::gravarNota()
{
    if (!edtendereco_entrega->text().trimmed().isEmpty()) {
        const QPair<QLineEdit*, QString> obrigatorios[] = {
            {edtcnpj_cpf, QStringLiteral("CNPJ/CPF do Local de Entrega")},
            {edtnumero_entrega, QStringLiteral("Número do Endereço de Entrega")},
            {edtbairro_entrega, QStringLiteral("Bairro do Endereço de Entrega")},
            {edtcep_entrega, QStringLiteral("CEP do Endereço de Entrega")}};
        for (const auto& [campo, nome] : obrigatorios)
            if (CampoTextoObrigatorio(campo->text(), nome)) {
                campo->setFocus();
                return false;
            }
    }
    // A delivery CNPJ or CPF with wrong check digits is not stored.
    if (!edtcnpj_cpfExit())
        return false;
    const DocumentoVencimento& d = regras_->documento();
    {
        // Written whole from the form: only while what is stored is still
        // what the form read (another station may have saved it since).
        const auto gravada = repeticao::abrirComTrava(
            *trnota_, SelectEntregaNota, [this](db::Query& q) { vincularNota(q); },
            QStringLiteral("Nota Fiscal %1").arg(d.chave.numero));
        if (gravada->isEmpty() || colunasEntregaGravadas(*gravada) != entregaGravada_) {
            trnota_->rollbackRetaining();
            MensagemAtencao(MensagemAlteradoPorOutroUsuario(QStringLiteral("Nota Fiscal Nº %1").arg(d.chave.numero)));
            lerNota();
            return false;
        }
    }
    db::Query u(dm->Interbase, *trnota_,
                QStringLiteral("UPDATE NOTA SET CNPJ_CPF_ENTREGA = :CNPJ_CPF_ENTREGA, ENDERECO_ENTREGA = "
                               ":ENDERECO_ENTREGA, NUMERO_ENDERECO_ENTREGA = :NUMERO_ENDERECO_ENTREGA, "
                               "COMPLEMENTO_ENTREGA = :COMPLEMENTO_ENTREGA, BAIRRO_ENTREGA = :BAIRRO_ENTREGA, "
                               "CEP_ENTREGA = :CEP_ENTREGA, CIDADE_ENTREGA = :CIDADE_ENTREGA, ESTADO_ENTREGA = "
                               ":ESTADO_ENTREGA, OBSERVACAO_EXTRA_01 = :O1, OBSERVACAO_EXTRA_02 = :O2, "
                               "OBSERVACAO_EXTRA_03 = :O3, OBSERVACAO_EXTRA_04 = :O4, OBSERVACAO_EXTRA_05 = :O5, "
                               "OBSERVACAO_EXTRA_06 = :O6, OBSERVACAO_PEDIDO = :OBSERVACAO_PEDIDO, "
                               "CODIGO_CIDADE_ENTREGA = :CODIGO_CIDADE_ENTREGA "
                               "WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N"));
    QLineEdit* campos[] = {edtcnpj_cpf,      edtendereco_entrega, edtnumero_entrega, edtcomplemento_entrega,
                           edtbairro_entrega, edtcep_entrega,     edtcidade_entrega, edtestado_entrega};
    for (int i = 0; i < 8; ++i)
        u.setString(QLatin1String(ColunasEntregaNota[i]), campos[i]->text().trimmed());
    for (int i = 0; i < 6; ++i)
        u.setString(QStringLiteral("O%1").arg(i + 1), edtobservacao_extra[i]->text());
    u.setString(QStringLiteral("OBSERVACAO_PEDIDO"), mmobservacao_pedido->toPlainText());
    u.setOptionalInt(QStringLiteral("CODIGO_CIDADE_ENTREGA"), codigoCidadeEntrega_);
    u.setInt(QStringLiteral("E"), d.chave.empresa);
    u.setInt(QStringLiteral("S"), d.chave.serie);
    u.setInt(QStringLiteral("N"), d.chave.numero);
    u.execute();
    trnota_->commitRetaining();
    entregaLida_ = textosEntrega();
    db::Query gravada(dm->Interbase, *trnota_, SelectEntregaNota);
    vincularNota(gravada);
    gravada.open();
    entregaGravada_ = gravada.isEmpty() ? QStringList() : colunasEntregaGravadas(gravada);
    return true;
}

QStringList Tfrmmov_nota_fiscal_venda_vencimento::textosEntrega() const
{
    QStringList r;
    for (const QLineEdit* e : {edtcnpj_cpf, edtendereco_entrega, edtnumero_entrega, edtcomplemento_entrega,
                               edtbairro_entrega, edtcep_entrega, edtcidade_entrega, edtestado_entrega})
        r << e->text();
    for (const QLineEdit* e : edtobservacao_extra)
        r << e->text();
    r << mmobservacao_pedido->toPlainText();
    return r;
}

void Tfrmmov_nota_fiscal_venda_vencimento::btnGravarClick()
{
    if (!gravarLinha())
        return;
    if (gravarNota())
        close();
}

void Tfrmmov_nota_fiscal_venda_vencimento::closeEvent(QCloseEvent* evento)
{
    if (fechando_) {
        ui::Screen::closeEvent(evento);
        return;
    }
    // The delivery address or the remarks typed and not saved: saved as
    // "&Gravar" saves them, dropped, or kept on the screen, as answered.
    if (textosEntrega() != entregaLida_ &&
        !SairComAlteracoes([this] { return leaveField(btnGravar) && gravarLinha() && gravarNota(); }, true)) {
        evento->ignore();
        return;
    }
    // The row being typed is stored before the rows are added up.
    ui::closeCellEditor(dbreceber, true);
    if (!gravarLinha()) {
        evento->ignore();
        return;
    }
    const QString pergunta = regras_->PerguntaFechamento();
    if (!pergunta.isEmpty() && Confirmar(pergunta)) {
        evento->ignore();
        dbreceber->setFocus();
        carregar();
        novaLinha();
        return;
    }
    if (!regras_->RegravarParcelas()) {
        evento->ignore();
        carregar();
        return;
    }
    fechando_ = true;
    if (trnota_->isActive())
        trnota_->commit();
    TelaAtual = telaChamador_;
    ui::Screen::closeEvent(evento);
}

bool Tfrmmov_nota_fiscal_venda_vencimento::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == dbreceber) {
        if (evento->type() == QEvent::FocusIn && !entrarGrade())
            return true;
        if (evento->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(evento);
            if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
                return true;
        }
        // Releasing Delete on the grid (no cell being edited) deletes the instalment.
        if (evento->type() == QEvent::KeyRelease) {
            auto* k = static_cast<QKeyEvent*>(evento);
            if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier && !k->isAutoRepeat()) {
                btnExcluirClick();
                return true;
            }
        }
    } else if (evento->type() == QEvent::FocusIn) {
        // The delivery fields select their whole text on entry.
        if (auto* campo = qobject_cast<QLineEdit*>(objeto))
            QTimer::singleShot(0, campo, [campo] { campo->selectAll(); });
    }
    return ui::Screen::eventFilter(objeto, evento);
}

void Tfrmmov_nota_fiscal_venda_vencimento::teclaEnterGrade()
{
    const int linha = dbreceber->currentRow();
    const int coluna = dbreceber->currentColumn();
    ui::closeCellEditor(dbreceber, true);
    if (linha < 0 || linha >= parcelas_.size() || dbreceber->currentRow() != linha)
        return;
    if (regras_->documento().valorTotal == 0 && coluna == Vencimento &&
        !parcelas_[linha].value(QStringLiteral("VENCIMENTO")).toDateTime().isValid()) {
        btnGravar->setFocus();
        return;
    }
    // As Tab: the next column; the last one leads to the next row.
    int proxima = coluna + 1;
    while (proxima <= DescricaoConta && dbreceber->isColumnHidden(proxima))
        ++proxima;
    if (proxima <= DescricaoConta)
        dbreceber->setCurrentCell(linha, proxima);
    else
        entrouColuna(linha, DescricaoConta);
}

void Tfrmmov_nota_fiscal_venda_vencimento::teclaBaixoGrade()
{
    const int linha = dbreceber->currentRow();
    ui::closeCellEditor(dbreceber, true);
    if (linha < 0 || dbreceber->currentRow() != linha)
        return;
    if (linha + 1 < dbreceber->rowCount()) {
        dbreceber->setCurrentCell(linha + 1, Emissao);
    } else if (linha < novas_.size() && !novas_[linha]) {
        // Past the last stored row: a new one.
        if (gravarLinha())
            novaLinha();
    }
}

void Tfrmmov_nota_fiscal_venda_vencimento::dbreceberEditButtonClick(int linha, int coluna)
{
    if (!PermiteAlterarParcelas || linha < 0 || linha >= parcelas_.size() || (coluna != Instrucao && coluna != Conta))
        return;
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    QString classe;
    if (coluna == Instrucao) {
        pedido.indiceNome = QStringLiteral("IDXDESCRICAO_INSTRUCAO_COBRANCA");
        pedido.texto = parcelas_[linha].value(QStringLiteral("DESCRICAO_INSTRUCAO_COBRANCA")).toString();
        classe = QStringLiteral("Tfrmcons_instrucao_cobranca");
    } else {
        pedido.indiceNome = QStringLiteral("IDXDESCRICAO_CONTA");
        pedido.texto = parcelas_[linha].value(QStringLiteral("DESCRICAO_CONTA")).toString();
        classe = QStringLiteral("Tfrmcons_conta_corrente");
    }
    ui::closeCellEditor(dbreceber, false);
    const RespostaPesquisa r = Pesquisar(pedido, [classe] { AbrirFormulario(classe, nullptr, true); });
    TituloTelaAtiva = windowTitle();
    if (r.codigo == 0 || linha >= parcelas_.size())
        return;
    // The chosen code is read as a typed one: found, its description (and the
    // instruction's situation) come with it; not found, all are cleared.
    dbreceber->setCurrentCell(linha, coluna);
    dbreceber->item(linha, coluna)->setText(QString::number(r.codigo));
}

void Tfrmmov_nota_fiscal_venda_vencimento::abrirCadastroGrade()
{
    const int coluna = dbreceber->currentColumn();
    if (coluna != Instrucao && coluna != Conta)
        return;
    ui::closeCellEditor(dbreceber, false);
    AbrirFormulario(coluna == Instrucao ? QStringLiteral("Tfrmcad_instrucao_cobranca")
                                        : QStringLiteral("Tfrmcad_conta_corrente"),
                    nullptr, true);
    TituloTelaAtiva = windowTitle();
    TelaAtual = CodigoTelaSistema(QStringLiteral("frmmov_contas_receber"));
}

bool Tfrmmov_nota_fiscal_venda_vencimento::lerCepEntrega(const QString& cep)
{
    db::Query q(regras_->transacao(),
                QStringLiteral("SELECT CADASTRO, CIDADE, ESTADO, CODIGO_CIDADE FROM CEP WHERE CADASTRO = :C"));
    q.setString(QStringLiteral("C"), cep);
    q.open();
    if (q.isEmpty())
        return false;
    edtcep_entrega->setText(q.field(QStringLiteral("CADASTRO")).asString());
    edtcidade_entrega->setText(q.field(QStringLiteral("CIDADE")).asString());
    edtestado_entrega->setText(q.field(QStringLiteral("ESTADO")).asString());
    codigoCidadeEntrega_ = q.field(QStringLiteral("CODIGO_CIDADE")).asInt();
    return true;
}

void Tfrmmov_nota_fiscal_venda_vencimento::edtcep_entregaButtonClick()
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = QStringLiteral("IDXCIDADE_CEP");
    const RespostaPesquisa r =
        Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_cep"), nullptr, true); });
    TituloTelaAtiva = windowTitle();
    if (!r.texto.trimmed().isEmpty())
        lerCepEntrega(r.texto.trimmed());
}

void Tfrmmov_nota_fiscal_venda_vencimento::edtcep_entregaExit()
{
    // Read as the field shows it, 99.999-999.
    const QString digitos = ExtrairDigitos(edtcep_entrega->text());
    const QString cep = digitos.size() == 8 ? digitos.left(2) + QLatin1Char('.') + digitos.mid(2, 3) +
                                                  QLatin1Char('-') + digitos.mid(5)
                                            : edtcep_entrega->text().trimmed();
    if (!cep.isEmpty())
        lerCepEntrega(cep);
}

void Tfrmmov_nota_fiscal_venda_vencimento::abrirCadastroCep()
{
    AbrirFormulario(QStringLiteral("Tfrmcad_cep"), nullptr, true);
    TituloTelaAtiva = windowTitle();
    TelaAtual = CodigoTelaSistema(QStringLiteral("frmmov_nota_fiscal_venda_vencimento"));
}
