/*
 * Runs the entry screen for a purchase order request: a header record kept by the base form and a
 * grid of requested materials stored row by row. An item carries its header's number, so entering
 * the grid or importing first saves the header through GravarAntesDaGrade. Grid edits pass through
 * the setters and then the solicitacao functions, which decide whether a value or row is accepted.
 * Loading a record reopens the items if needed, refreshes the supplier fields and shows the last
 * purchases of the current material. Two company parameters, read once at construction, shape the
 * screen: free supplier data with loose materials, and the purchase order column. The globals
 * NumeroDocumento and SolicitacaoAbrirPeloMapa carry a request number into printing and into the
 * opening of the screen.
 */
#include "purchasing/umov_solicitacao_ordem_compra.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "parties/campos_parte.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "printing/uimprimir_dos.h"
#include "printing/uimprimir_dos_cliente.h"
#include "purchasing/coluna_material.h"
#include "purchasing/leitura_registro.h"
#include "purchasing/solicitacao_ordem_compra.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

const QString telaSolicitacao = QStringLiteral("frmmov_solicitacao_ordem_compra");
const QString tituloSolicitacao = QStringLiteral("Emissão da Solicitação da Ordem de Compra");

// Evaluated as an argument of the base constructor, so the company parameters are opened before
// the derived constructor's body reads them.
DeclaracaoCadastro declaracaoSolicitacao()
{
    AbrirParametrosEmpresa();
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("SOLICITACAO_ORDEM_COMPRA");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QString();
    d.textoPesquisaDescricao = false;
    d.modoPesquisa = QStringLiteral("s");
    d.rotuloCodigoObrigatorio = QStringLiteral("Número da Solicitação");
    d.commitRetaining = true;
    d.abreComConsulta = false;
    d.novoRegistroSomentePeloBotao = true;
    d.legendaLimpar = QStringLiteral("Limpar");
    // Header columns handled besides the key. The supplier's name, address, phone and contact are
    // kept in the request itself, so a supplier without a registered code can still be written
    // there.
    d.campos = {QStringLiteral("EMISSAO"),         QStringLiteral("USUARIO_SISTEMA"),
                QStringLiteral("FORNECEDOR"),      QStringLiteral("NOME_FORNECEDOR"),
                QStringLiteral("ENDERECO_FORNECEDOR"), QStringLiteral("FONE_FORNECEDOR"),
                QStringLiteral("CONTATO_FORNECEDOR")};
    // %1 is the number that was taken and %2 the one the request was stored under, so both must
    // stay in the text, in these roles.
    d.mensagemCodigoEmUso = QStringLiteral("O número %1 já estava em uso. A solicitação foi gravada com o número %2.");
    return d;
}

// Gives only the look of a link; the click comes from a CliqueRotulo installed on the label
// afterwards.
QLabel* rotuloLink(const QString& texto, const QString& nome, QWidget* pai)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->setCursor(Qt::PointingHandCursor);
    QFont f = l->font();
    f.setUnderline(true);
    l->setFont(f);
    return l;
}

// Runs f when the label is clicked.
class CliqueRotulo : public QObject {
public:
    // The label becomes the QObject parent, so the filter is destroyed with it and callers may
    // create one with new and keep no pointer.
    CliqueRotulo(QLabel* rotulo, std::function<void()> f) : QObject(rotulo), f_(std::move(f))
    {
        rotulo->installEventFilter(this);
    }

protected:
    // The release of a mouse button runs the callback and is consumed, so the label does not
    // process it too. Enter and Leave change only the colour and return false, which lets the
    // label go on handling them. The cast to QLabel holds because the constructor installs the
    // filter on a QLabel alone.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease) {
            f_();
            return true;
        }
        if (e->type() == QEvent::Enter)
            static_cast<QLabel*>(o)->setStyleSheet(QStringLiteral("color: blue"));
        else if (e->type() == QEvent::Leave)
            static_cast<QLabel*>(o)->setStyleSheet(QString());
        return false;
    }

private:
    std::function<void()> f_;
};

} // namespace

Tfrmmov_solicitacao_ordem_compra::Tfrmmov_solicitacao_ordem_compra(QWidget* parent)
    : TfrmCadastroBase(telaSolicitacao, tituloSolicitacao, declaracaoSolicitacao(), parent)
{
    // Both flags count as on only when the parameter is "2". They must be read before montarItens,
    // which uses avulsos_ at once to choose where the grid's upward exit leads; a later change of
    // the parameter is not seen by a screen already open.
    avulsos_ = ParsisEmpresaAtual().texto(parsis::Coluna::ORDEM_COMPRA_NAO_CADASTRADO).trimmed() == QLatin1String("2");
    usaPedido_ = ParsisEmpresaAtual().texto(parsis::Coluna::USA_PEDIDO_ORDEM_COMPRA).trimmed() == QLatin1String("2");
    // The number field is the base form's own key field under another name, not a second widget.
    edtnumero = edtCadastro;
    edtnumero->setObjectName(QStringLiteral("edtnumero"));
    edtnumero->setMaximumLength(8);
    lbCadastro->setText(QStringLiteral("Número"));
    montarCabecalho();
    montarItens();
    btnimprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"), btnExcluir);
    declareAction(QStringLiteral("imprimir"), {[this](ui::Trigger) { imprimir(); }, btnimprimir});
    // The import stores the request first: the field being typed in is left
    // before, by F12 and by the label.
    declareAction(QStringLiteral("importar"),
                  {[this](ui::Trigger) { lblimportarClick(); }, nullptr, Qt::Key_F12, true, true});
    resize(1100, 700);
}

// Clears the global number that aposGravar and imprimir leave behind, so it does not outlive the
// screen.
Tfrmmov_solicitacao_ordem_compra::~Tfrmmov_solicitacao_ordem_compra()
{
    NumeroDocumento = 0;
}

int Tfrmmov_solicitacao_ordem_compra::numeroMostrado() const
{
    const db::Field f = query1->field(QStringLiteral("NUMERO"));
    return f.asInt();
}

// True only for a record that exists in the database: a row being inserted already has fields but
// does not count. The dataset must be active before its row is looked at, hence the order of the
// tests.
bool Tfrmmov_solicitacao_ordem_compra::gravada() const
{
    return query1->isActive() && !query1->isEmpty() && query1->state() != db::DatasetState::Insert &&
           registroExistente();
}

// Reads the grid's current row, trimmed. The result therefore follows the row the user stands on,
// which matters to callers that run later through a timer.
QString Tfrmmov_solicitacao_ordem_compra::campoItem(const char* campo) const
{
    const db::Field f = dbmateria_prima->dados.field(QString::fromLatin1(campo));
    return f.asString().trimmed();
}

void Tfrmmov_solicitacao_ordem_compra::montarCabecalho()
{
    edtemissao = adicionarTexto(QStringLiteral("Emissão"), QStringLiteral("EMISSAO"));
    edtemissao->setObjectName(QStringLiteral("edtemissao"));
    edtemissao->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    edtemissao->setMaximumWidth(90);
    DataDeHojeAoEntrar(*this, edtemissao, QStringLiteral("EMISSAO"));

    auto* links = new QWidget(this);
    auto* hl = new QHBoxLayout(links);
    hl->setContentsMargins(0, 0, 0, 0);
    lblimportar = rotuloLink(QStringLiteral("Importar Materiais da Ordem de Produção (F12)"), QStringLiteral("lblimportar"), links);
    lblgerar_nova_solicitacao =
        rotuloLink(QStringLiteral("Gerar Nova Solicitação"), QStringLiteral("lblgerar_nova_solicitacao"), links);
    hl->addWidget(lblimportar);
    hl->addStretch(1);
    hl->addWidget(lblgerar_nova_solicitacao);
    // Goes through runAction rather than calling lblimportarClick, so that the click gets the same
    // handling as F12. The other link calls its method directly, since that one uses nothing from
    // the record on screen.
    new CliqueRotulo(lblimportar, [this] { runAction(QStringLiteral("importar"), ui::Trigger::Button); });
    new CliqueRotulo(lblgerar_nova_solicitacao, [this] { lblgerar_nova_solicitacaoClick(); });
    formulario()->addRow(QString(), links);

    CampoReferencia fornecedor;
    fornecedor.cadastro = cadastros::fornecedor();
    fornecedor.coluna = QStringLiteral("FORNECEDOR");
    fornecedor.rotulo = QStringLiteral("Fornecedor");
    // Leaving the field and picking from the search share one handler, so a typed code and a
    // chosen code fill the supplier data alike.
    fornecedor.aoSair = [this](const QVariant& c) { aplicarFornecedor(c); };
    fornecedor.aoEscolher = [this](const QVariant& c) { aplicarFornecedor(c); };
    edtfornecedor = adicionarReferencia(fornecedor);
    edtfornecedor->setObjectName(QStringLiteral("edtfornecedor"));
    edtnome_fornecedor = adicionarTexto(QStringLiteral("Razão Social / Nome do Fornecedor"), QStringLiteral("NOME_FORNECEDOR"));
    // The maximum lengths here and below (70, 150, 15 and 30) are the same sizes aplicarFornecedor
    // cuts the copied values to; change them together.
    edtnome_fornecedor->setMaximumLength(70);
    edtendereco_fornecedor = adicionarTexto(QStringLiteral("Endereço"), QStringLiteral("ENDERECO_FORNECEDOR"));
    edtendereco_fornecedor->setMaximumLength(150);
    edtfone_fornecedor = adicionarTexto(QStringLiteral("Fone"), QStringLiteral("FONE_FORNECEDOR"));
    edtfone_fornecedor->setMaximumLength(15);
    edtcontato = adicionarTexto(QStringLiteral("Contato"), QStringLiteral("CONTATO_FORNECEDOR"));
    edtcontato->setObjectName(QStringLiteral("edtcontato"));
    edtcontato->setMaximumLength(30);
    // Phone and contact now share one row, which is why AjustarTelaParametros also hides the
    // phone's parent widget.
    juntarNaLinha(edtfone_fornecedor, edtcontato);
}

// Builds the grid and wires its rules: how a row is read, stored and removed, what each column
// accepts, and how the keyboard moves through it. The callbacks capture this and use
// dbmateria_prima when they run, so the member must be assigned before any of them can fire.
void Tfrmmov_solicitacao_ordem_compra::montarItens()
{
    auto* painel = new QWidget(this);
    auto* layout = new QVBoxLayout(painel);
    layout->setContentsMargins(0, 0, 0, 0);
    dbmateria_prima = new GradeDetalhe(*trquery1, painel);
    dbmateria_prima->setObjectName(QStringLiteral("dbmateria_prima"));
    dbmateria_prima->setMinimumHeight(200);
    layout->addWidget(dbmateria_prima);
    adicionarAbaixoDoFormulario(painel);
    GradeDetalhe* g = dbmateria_prima;
    auto& d = g->dados;
    d.setSelectSql(QStringLiteral(
        "SELECT EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO_MATERIA_PRIMA, UNIDADE_MATERIA_PRIMA, QUANTIDADE, "
        "STATUS_ORDEM_COMPRA, NUMERO_PEDIDO_COMPRA, OBSERVACAO FROM IT_SOLICITACAO_ORDEM_COMPRA "
        "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO ORDER BY STATUS_ORDEM_COMPRA DESC, DESCRICAO_MATERIA_PRIMA, SEQ"));
    // The row is found by its OLD_ key values, the ones it was read with, not by what the fields
    // may hold during an edit.
    d.setRefreshSql(QStringLiteral("SELECT * FROM IT_SOLICITACAO_ORDEM_COMPRA WHERE EMPRESA = :OLD_EMPRESA AND "
                                   "NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ"));
    // Set by the entries that deliver the order; written only when the user
    // changed them, over the values read.
    d.mantidasPorOutros = {QStringLiteral("STATUS_ORDEM_COMPRA"), QStringLiteral("NUMERO_PEDIDO_COMPRA")};
    // A new row takes its key from the header on screen. SEQ 0 marks it as not yet stored;
    // gravarLinha treats only a SEQ above 0 as an existing item.
    d.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("NUMERO")).setInt(numeroMostrado());
        r.field(QStringLiteral("SEQ")).setInt(0);
        r.field(QStringLiteral("STATUS_ORDEM_COMPRA")).setValue(solicitacao::Pendente);
    };
    // Stores one row. The values are gathered into an Item, GravarItem accepts or refuses it, and
    // on success SEQ and the remark are copied back from the Item, so the grid shows what the Item
    // holds after the call. On refusal the exception keeps the row from being taken as stored.
    d.gravarLinha = [this](bool, const DadosGradeDetalhe::ValorLinha& valor,
                           const DadosGradeDetalhe::DefinirValorLinha& definir) {
        solicitacao::Item item;
        item.empresa = EmpresaAtual;
        item.numero = numeroMostrado();
        item.seq = valor(QStringLiteral("SEQ")).toInt();
        item.materiaPrima = valor(QStringLiteral("MATERIA_PRIMA")).toInt();
        item.descricao = valor(QStringLiteral("DESCRICAO_MATERIA_PRIMA")).toString().trimmed();
        item.unidade = valor(QStringLiteral("UNIDADE_MATERIA_PRIMA")).toString().trimmed();
        item.quantidade = valor(QStringLiteral("QUANTIDADE")).toDouble();
        item.status = valor(QStringLiteral("STATUS_ORDEM_COMPRA")).toString().trimmed();
        // A cleared status is stored as pending, matching the default of a new row and the black
        // colour an empty status gets in the grid.
        if (item.status.isEmpty())
            item.status = solicitacao::Pendente;
        item.pedidoCompra = valor(QStringLiteral("NUMERO_PEDIDO_COMPRA")).toInt();
        item.observacao = valor(QStringLiteral("OBSERVACAO")).toString();
        // An existing item also carries the status and purchase order number as they were read,
        // apart from the values now in the row, so the two can be told apart. A new row was never
        // read and leaves this unset.
        if (item.seq > 0)
            item.lida = solicitacao::Item::SituacaoLida{
                dbmateria_prima->dados.valorLido(QStringLiteral("STATUS_ORDEM_COMPRA")).toString().trimmed(),
                dbmateria_prima->dados.valorLido(QStringLiteral("NUMERO_PEDIDO_COMPRA")).toInt()};
        // The check of the row against what was read is handed over as a callback taking a
        // transaction, so it can run inside the one that stores the item.
        const solicitacao::ResultadoItem r = solicitacao::GravarItem(
            dm->Interbase, item, [this](db::Transaction& tr) { dbmateria_prima->dados.conferirLinhaLida(tr); });
        if (!r.gravado) {
            if (!r.mensagem.isEmpty())
                MensagemAtencao(r.mensagem);
            // The row is still being stored at this point, so cancelling it waits for the event
            // loop, after the exception below has unwound. With this as context, the call is
            // dropped if the screen is destroyed first.
            if (r.descartar)
                QTimer::singleShot(0, this, [this] { dbmateria_prima->cancelar(); });
            // The reason, if there was one, has already been shown; the exception only stops the
            // operation.
            throw ui::SilentAbort();
        }
        definir(QStringLiteral("SEQ"), item.seq);
        definir(QStringLiteral("OBSERVACAO"), db::textOrNull(item.observacao));
    };
    d.removerLinha = [this](const DadosGradeDetalhe::ValorLinha& valor) {
        solicitacao::ExcluirItem(dm->Interbase, EmpresaAtual, numeroMostrado(), valor(QStringLiteral("SEQ")).toInt(),
                                 [this](db::Transaction& tr) { dbmateria_prima->dados.conferirLinhaLida(tr); });
    };
    // Deferred so that campoItem reads the row that became current after the deletion, not the one
    // being removed.
    g->aposExcluir = [this](db::RecordSet&) { QTimer::singleShot(0, this, [this] { MostrarUltimasCompras(campoItem("MATERIA_PRIMA").toInt()); }); };
    // Looks only at material and quantity, because onNewRecord already fills the key and the
    // status; testing those would make every new row look typed in.
    g->linhaIntocada = [](const db::RecordSet& r) {
        return r.field(QStringLiteral("MATERIA_PRIMA")).isNull() && r.field(QStringLiteral("QUANTIDADE")).isNull();
    };
    // Returning false refuses entry to the grid: without a saved header the items would have no
    // number to belong to.
    g->aoEntrar = [this] {
        if (!query1->isActive() || !GravarAntesDaGrade(*this))
            return false;
        ModoCadastro = 0;
        return true;
    };
    g->perguntaExclusaoLinha = [this] {
        return QStringLiteral("Desejas Realmente Excluir o Material  ") + campoItem("DESCRICAO_MATERIA_PRIMA") +
               QStringLiteral("  da Solicitação da Ordem de Compra ?");
    };
    // The leading zero turns empty text into 0 and leaves numbers alone: "12" becomes "012", which
    // toInt reads in base ten as 12. Text that is not a number also gives 0. aplicarMaterial
    // writes the fields itself, so the setter returns what the field now holds; returning the
    // typed code would bring back one that was just refused.
    d.setTextSetter(QStringLiteral("MATERIA_PRIMA"), [this](db::Field, const QString& t) -> QVariant {
        aplicarMaterial((QStringLiteral("0") + t.trimmed()).toInt());
        return dbmateria_prima->dados.field(QStringLiteral("MATERIA_PRIMA")).value();
    });
    // A refused quantity gives the message and returns the field's present value, so the earlier
    // quantity stays. The purchase order number below works the same way.
    d.setValueSetter(QStringLiteral("QUANTIDADE"), [](db::Field f, const db::Typed& t) -> QVariant {
        const auto q = solicitacao::QuantidadeDigitada(t.number());
        if (!q) {
            MensagemAtencao(QStringLiteral("Quantidade do Material Inválido. Verifique..."));
            return f.value();
        }
        return *q;
    });
    d.setTextSetter(QStringLiteral("STATUS_ORDEM_COMPRA"),
                    [](db::Field, const QString& t) -> QVariant { return solicitacao::StatusDigitado(t); });
    d.setTextSetter(QStringLiteral("NUMERO_PEDIDO_COMPRA"), [](db::Field f, const QString& t) -> QVariant {
        const auto p = solicitacao::PedidoCompraDigitado(t);
        if (!p) {
            MensagemAtencao(QStringLiteral("Nº do Pedido de Compra Inválido. Verifique..."));
            return f.value();
        }
        return *p;
    });
    // Matters for loose materials, whose description and unit are typed by hand: the text is
    // trimmed and put in capitals, and an empty one becomes null.
    for (const char* campo : {"DESCRICAO_MATERIA_PRIMA", "UNIDADE_MATERIA_PRIMA"})
        d.setTextSetter(QString::fromLatin1(campo), [](db::Field, const QString& t) -> QVariant {
            const QString v = MaiusculasComAcentos(t.trimmed());
            return db::textOrNull(v);
        });
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    // A remark is typed in 100 characters; its column keeps room for the note
    // the carry-over into a new request appends.
    ui::ColumnSpec observacao{QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"), 250, {}, {}, {}, {}, false,
                              ui::CharCase::Upper};
    observacao.maxLength = solicitacao::TamanhoObservacaoItem;
    g->definirColunas({
        {QStringLiteral("MATERIA_PRIMA"), QStringLiteral("Material"), 70},
        {QStringLiteral("DESCRICAO_MATERIA_PRIMA"), QStringLiteral("Descrição do Material"), 362},
        {QStringLiteral("UNIDADE_MATERIA_PRIMA"), QStringLiteral("UN"), 35},
        {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 90, direita, QStringLiteral(",0.000"),
         QStringLiteral("0.000")},
        {QStringLiteral("STATUS_ORDEM_COMPRA"), QStringLiteral("Status"), 85, direita, {}, {}, {}, false, ui::CharCase::Normal,
         {solicitacao::Pendente, solicitacao::Autorizado, solicitacao::Entregue, solicitacao::Cancelado}},
        {QStringLiteral("NUMERO_PEDIDO_COMPRA"), QStringLiteral("Nº Ped. Compra"), 86, direita},
        observacao,
    });
    // Black is for an empty or pending status, blue for authorised and green for delivered. Red
    // takes whatever remains, so a status added later would look cancelled until it gets its own
    // case.
    g->modelo->setRowForeground([this](int linha) {
        const QString s = dbmateria_prima->modelo->value(linha, QStringLiteral("STATUS_ORDEM_COMPRA")).toString().trimmed();
        if (s.isEmpty() || s == solicitacao::Pendente)
            return QColor(Qt::black);
        if (s == solicitacao::Autorizado)
            return QColor(Qt::blue);
        if (s == solicitacao::Entregue)
            return QColor(0, 128, 0);
        return QColor(Qt::red);
    });
    PedidoPesquisa material;
    material.modo = QStringLiteral("n");
    material.filtro.tipo = QStringLiteral("Material");
    ColunaMaterialCompra(*g, *this, telaSolicitacao, material, [this](int codigo) { aplicarMaterial(codigo); });
    g->colunaCodigo(
        QStringLiteral("NUMERO_PEDIDO_COMPRA"),
        [this] {
            PedidoPesquisa p;
            p.modo = QStringLiteral("s");
            RespostaPesquisa r = PesquisarDaTela(windowTitle(), p, QStringLiteral("Tfrmcons_pedido_compra"));
            if (!r.escolheu())
                return QString();
            trquery1->ensureActive();
            // The chosen number is looked up again under the current company. If it has no
            // purchase order there, the column is set to null instead of keeping the number.
            db::Query q(*trquery1, QStringLiteral("SELECT 1 FROM PEDIDO_COMPRA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
            compras::Chave(q, EmpresaAtual, r.codigo);
            q.open();
            auto& dados = dbmateria_prima->dados;
            // The field can only be written while the row is being edited, and the search may be
            // opened on a row that is merely being viewed.
            if (!dados.isEditing())
                dados.edit();
            dados.field(QStringLiteral("NUMERO_PEDIDO_COMPRA")).setValue(q.isEmpty() ? QVariant() : QVariant(r.codigo));
            return QString();
        },
        [this] {
            {
                // The inner block ends the life of restaurar before TelaAtual is set below, so
                // that assignment comes last and this screen's code is the one that stays.
                RestaurarTelaAtiva restaurar{windowTitle()};
                AbrirFormulario(QStringLiteral("Tfrmmov_pedido_compra"), nullptr, true);
            }
            TelaAtual = CodigoTelaSistema(telaSolicitacao);
            return QString();
        });
    g->colunaDecimal(QStringLiteral("QUANTIDADE"));
    g->colunasPuladas = {QStringLiteral("DESCRICAO_MATERIA_PRIMA"), QStringLiteral("UNIDADE_MATERIA_PRIMA")};
    // Opens the columns that are otherwise skipped, but only on a row with the loose material code
    // and only when the company parameter allows it. A registered material keeps the description
    // and unit that aplicarMaterial gave it.
    g->colunaLiberada = [this](const QString&) {
        return avulsos_ && campoItem("MATERIA_PRIMA").toInt() == solicitacao::MaterialAvulso;
    };
    g->pularAoEntrar = true;
    // Together these settings form the typing loop: from the quantity the cursor returns to the
    // material, and moving up from the material leaves the grid.
    g->colunaRetorno(QStringLiteral("QUANTIDADE"), QStringLiteral("MATERIA_PRIMA"));
    g->colunaSubida = QStringLiteral("MATERIA_PRIMA");
    // The contact field is hidden when avulsos_ is off, so the upward exit then goes to the issue
    // date, which stays visible.
    g->destinoSubida = avulsos_ ? static_cast<QWidget*>(edtcontato) : edtemissao;
    g->colunaSaida = QStringLiteral("QUANTIDADE");
    // Enter leaves for the save button only on the last row and only while it has no description.
    // An unfinished row in the middle of the list does not end the typing.
    g->saiNoEnter = [this] {
        return campoItem("DESCRICAO_MATERIA_PRIMA").isEmpty() &&
               dbmateria_prima->currentIndex().row() == dbmateria_prima->modelo->rowCount() - 1;
    };
    g->destinoSaida = btnGravar;
    g->definirTeclas(keys());
    connect(g->modelo, &ui::DataTableModel::currentRowChanged, this,
            [this](int) { MostrarUltimasCompras(campoItem("MATERIA_PRIMA").toInt()); });
    montarResumo(painel);
}

// Expects pai to have a QVBoxLayout already, as montarItens provides; the static_cast below does
// not check it.
void Tfrmmov_solicitacao_ordem_compra::montarResumo(QWidget* pai)
{
    auto* resumo = new QGroupBox(QStringLiteral(" Resumo do Material: "), pai);
    auto* v = new QVBoxLayout(resumo);
    lbmaterial = new QLabel(QStringLiteral("Material: "), resumo);
    lbmaterial->setObjectName(QStringLiteral("lbmaterial"));
    v->addWidget(lbmaterial);
    auto* caixas = new QHBoxLayout;
    v->addLayout(caixas);
    const char* titulos[] = {"  Informações da Última Compra:  ", "  Informações da Penúltima Compra:  ",
                             "  Informações da Antepenúltima Compra:  "};
    // The three boxes are indexed from the latest purchase back, the order in which
    // MostrarUltimasCompras fills them.
    for (int i = 0; i < 3; ++i) {
        auto* caixa = new QGroupBox(QString::fromUtf8(titulos[i]), resumo);
        auto* f = new QFormLayout(caixa);
        edtfornecedor_compra[i] = new QLineEdit(caixa);
        edtfornecedor_compra[i]->setObjectName(QStringLiteral("edtfornecedor_compra%1").arg(i + 1));
        edtvalor_compra[i] = new QLineEdit(caixa);
        edtvalor_compra[i]->setObjectName(QStringLiteral("edtvalor_compra%1").arg(i + 1));
        edtvalor_compra[i]->setAlignment(Qt::AlignRight);
        for (QLineEdit* e : {edtfornecedor_compra[i], edtvalor_compra[i]}) {
            e->setReadOnly(true);
            // Keeps the summary out of the tab order, so the keyboard path through grid and
            // buttons is not interrupted.
            e->setFocusPolicy(Qt::NoFocus);
        }
        f->addRow(QStringLiteral("Razão Social / Nome do Fornecedor"), edtfornecedor_compra[i]);
        f->addRow(QStringLiteral("R$ Valor"), edtvalor_compra[i]);
        caixas->addWidget(caixa);
    }
    static_cast<QVBoxLayout*>(pai->layout())->addWidget(resumo);
    lbusuario = new QLabel(pai);
    lbusuario->setObjectName(QStringLiteral("lbusuario"));
    static_cast<QVBoxLayout*>(pai->layout())->addWidget(lbusuario);
}

// Fills the summary for the current row. The purchases are looked up by the code passed in, but
// the name comes from the row itself, so callers must pass that row's material. A code below 1
// runs no query and clears everything. With two purchases found, the first two boxes are filled
// and the third is emptied, so nothing remains from the previous material.
void Tfrmmov_solicitacao_ordem_compra::MostrarUltimasCompras(int material)
{
    lbmaterial->setText(QStringLiteral("Material: ") + (material > 0 ? campoItem("DESCRICAO_MATERIA_PRIMA") : QString()));
    QList<solicitacao::Compra> compras;
    if (material >= 1) {
        trquery1->ensureActive();
        compras = solicitacao::UltimasCompras(*trquery1, EmpresaAtual, material);
    }
    for (int i = 0; i < 3; ++i) {
        edtfornecedor_compra[i]->setText(i < compras.size() ? compras[i].fornecedor : QString());
        edtvalor_compra[i]->setText(i < compras.size() ? os::formatNumber(compras[i].valor, 4)
                                                       : QString());
    }
}

// Shared by typing and by the material search. The message and the acceptance are tested
// separately, so an accepted material may still come with a notice.
void Tfrmmov_solicitacao_ordem_compra::aplicarMaterial(int codigo)
{
    auto& d = dbmateria_prima->dados;
    trquery1->ensureActive();
    const solicitacao::AceiteMaterial a = solicitacao::AceitarMaterial(*trquery1, EmpresaAtual, codigo);
    if (!a.mensagem.isEmpty())
        MensagemAtencao(a.mensagem);
    if (!d.isEditing())
        d.edit();
    // Code, description and unit change together: a refusal empties the three, so the row never
    // pairs one material's code with another's name.
    if (!a.aceito) {
        for (const char* c : {"MATERIA_PRIMA", "DESCRICAO_MATERIA_PRIMA", "UNIDADE_MATERIA_PRIMA"})
            d.field(QString::fromLatin1(c)).setNull();
    } else {
        d.field(QStringLiteral("MATERIA_PRIMA")).setValue(codigo);
        d.field(QStringLiteral("DESCRICAO_MATERIA_PRIMA")).setValue(a.descricao);
        d.field(QStringLiteral("UNIDADE_MATERIA_PRIMA")).setValue(a.unidade);
    }
    MostrarUltimasCompras(a.aceito ? codigo : 0);
}

// Copies the supplier's data into the request. The LEFT JOIN keeps a supplier whose city is
// missing from the city table. A code not found in this company clears the code, name, address and
// phone, but leaves the contact as it was.
void Tfrmmov_solicitacao_ordem_compra::aplicarFornecedor(const QVariant& codigo)
{
    trquery1->ensureActive();
    db::Query q(*trquery1, QStringLiteral("SELECT F.NOME, F.ENDERECO, F.BAIRRO, F.FONE, F.CONTATO_VENDA, "
                                          "C.NOME AS CIDADE_NOME, C.ESTADO FROM FORNECEDOR F "
                                          "LEFT JOIN CIDADE C ON C.CADASTRO = F.CIDADE "
                                          "WHERE F.EMPRESA = :EMPRESA AND F.CADASTRO = :C"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), codigo.toInt());
    q.open();
    if (!query1->isEditing())
        query1->edit();
    // Empty text is stored as null, and longer text is cut to the size given.
    const auto definir = [this](const char* c, const QString& v, int tamanho) {
        query1->field(QString::fromLatin1(c)).setValue(v.isEmpty() ? QVariant() : QVariant(v.left(tamanho)));
    };
    if (q.isEmpty()) {
        for (const char* c : {"FORNECEDOR", "NOME_FORNECEDOR", "ENDERECO_FORNECEDOR", "FONE_FORNECEDOR"})
            query1->field(QString::fromLatin1(c)).setNull();
    } else {
        definir("NOME_FORNECEDOR", q.field("NOME").asString().trimmed(), 70);
        QStringList partes;
        for (const char* c : {"ENDERECO", "BAIRRO", "CIDADE_NOME", "ESTADO"})
            partes << q.field(c).asString().trimmed();
        definir("ENDERECO_FORNECEDOR", partes.join(QStringLiteral(" - ")), 150);
        definir("FONE_FORNECEDOR", q.field("FONE").asString().trimmed(), 15);
        definir("CONTATO_FORNECEDOR", q.field("CONTATO_VENDA").asString().trimmed(), 30);
    }
    // The fields were changed in the dataset, not through the widgets, so the screen has to be
    // refreshed. AjustarTelaParametros follows because the supplier code decides which fields are
    // read-only.
    dsquery->reload();
    emit dsquery->rowLoaded();
    AjustarTelaParametros();
}

// Brings visibility and locking in line with the parameters and the supplier on screen. It must
// run again whenever the record or its supplier changes, as its callers do.
void Tfrmmov_solicitacao_ordem_compra::AjustarTelaParametros()
{
    for (QWidget* w : {static_cast<QWidget*>(edtfornecedor), static_cast<QWidget*>(edtnome_fornecedor),
                       static_cast<QWidget*>(edtendereco_fornecedor), static_cast<QWidget*>(edtcontato)}) {
        w->setVisible(avulsos_);
        if (QLabel* r = RotuloDoCampo(w))
            r->setVisible(avulsos_);
    }
    // The row's container is hidden too, or it would leave an empty line. The test against this
    // prevents hiding the whole screen if the field sits directly on it.
    if (QWidget* linha = edtfone_fornecedor->parentWidget(); linha && linha != this)
        linha->setVisible(avulsos_);
    edtfone_fornecedor->setVisible(avulsos_);
    if (QLabel* r = RotuloDoCampo(edtfone_fornecedor))
        r->setVisible(avulsos_);
    const db::Field f = query1->field(QStringLiteral("FORNECEDOR"));
    // A code of 1 or more means a registered supplier, whose name, address and phone are locked;
    // null or 0 leaves them free to type. The contact stays editable in both cases.
    const bool cadastrado = !f.isNull() && f.asInt() >= 1;
    for (ui::DataLineEdit* e : {edtnome_fornecedor, edtendereco_fornecedor, edtfone_fornecedor})
        e->setReadOnly(cadastrado);
    // The name has just become read-only, so the cursor moves on to the next field that can be
    // typed in.
    if (cadastrado && edtnome_fornecedor->hasFocus())
        edtcontato->setFocus();
    // Index of the purchase order column in the list given to definirColunas, counting from 0;
    // reordering that list means changing this number and the 1 below. When the column is hidden,
    // the description takes over its width: 362 + 86 = 448.
    const int coluna = 5;
    dbmateria_prima->setColumnHidden(coluna, !usaPedido_);
    dbmateria_prima->setColumnWidth(1, usaPedido_ ? 362 : 448);
}

// Opens the request another screen asked for, or an empty one. The global is cleared before
// loading, so it serves one opening only. A number that no longer exists falls through to limpar.
void Tfrmmov_solicitacao_ordem_compra::iniciarRegistro()
{
    const int n = SolicitacaoAbrirPeloMapa;
    SolicitacaoAbrirPeloMapa = 0;
    if (n > 0) {
        carregar(n);
        if (registroExistente()) {
            AjustarTelaParametros();
            return;
        }
    }
    limpar();
}

bool Tfrmmov_solicitacao_ordem_compra::verificarCampos()
{
    // Moves what is still being typed into the record first; otherwise the date test would judge
    // the old value.
    dsquery->storeAll();
    if (query1->field(QStringLiteral("EMISSAO")).isNull()) {
        MensagemAtencao(QStringLiteral("Data da Emissão não Informado ou Inválido. Verifique..."));
        FocarNaPagina(edtemissao);
        return false;
    }
    // Items are stored by the grid's own gravarLinha, not with the header, so a row still open is
    // discarded here.
    dbmateria_prima->cancelar();
    if (!query1->isEditing())
        query1->edit();
    // Stamped on every save, so the request shows the last user who saved it, not the one who
    // created it.
    query1->field(QStringLiteral("USUARIO_SISTEMA")).setInt(UsuarioAtual);
    return true;
}

// Deletes the items in the transaction it is given instead of opening one of its own. The open row
// is cancelled first, so the grid is not left editing an item that is about to go.
void Tfrmmov_solicitacao_ordem_compra::excluirDetalhes(db::Transaction& tr)
{
    dbmateria_prima->cancelar();
    solicitacao::ExcluirItensSolicitacao(tr, EmpresaAtual, numeroMostrado());
}

void Tfrmmov_solicitacao_ordem_compra::registroCarregado()
{
    // linhasDa_ holds the number whose items are in the grid, with 0 for a request not stored yet.
    // A reload of the same stored number keeps the grid and its position; another number, or an
    // unstored request, reopens it. For example, after aposGravar sets it to 15, loading request
    // 15 leaves the rows untouched.
    const int n = gravada() ? numeroMostrado() : 0;
    if (n != linhasDa_ || n == 0) {
        const int numero = numeroMostrado();
        dbmateria_prima->reabrir([numero](db::Query& q) { compras::Chave(q, EmpresaAtual, numero); });
        linhasDa_ = n;
    }
    // Starts from the logged-in user and is replaced by the recorded one only for a stored request
    // that has a user.
    QString usuario = NomeUsuario.trimmed();
    const db::Field u = query1->field(QStringLiteral("USUARIO_SISTEMA"));
    if (gravada() && !u.isNull() && u.asInt() > 0)
        usuario = NomeUsuarioDaEmpresa(*trquery1, EmpresaAtual, u.asInt());
    lbusuario->setText(QStringLiteral("Usuário: ") + usuario);
    // An unstored request starts with the workstation's date and the current user; the reload
    // brings these values to the fields.
    if (!gravada()) {
        if (!query1->isEditing())
            query1->edit();
        query1->field(QStringLiteral("EMISSAO")).setValue(QDateTime(HojeEstacao(), QTime()));
        query1->field(QStringLiteral("USUARIO_SISTEMA")).setInt(UsuarioAtual);
        dsquery->reload();
    }
    lblgerar_nova_solicitacao->setVisible(!gravada());
    AjustarTelaParametros();
    MostrarUltimasCompras(campoItem("MATERIA_PRIMA").toInt());
}

// Marks the saved number as the one in the grid, so the next load does not reopen it. Only a save
// started by button or key goes on to the print question; one with another origin ends quietly.
// NumeroDocumento is set first because imprimir falls back on it when gravada() is false.
void Tfrmmov_solicitacao_ordem_compra::aposGravar(const QVariant& codigo)
{
    linhasDa_ = codigo.toInt();
    const ui::Trigger origem = origemGravacao();
    if (origem == ui::Trigger::Button || origem == ui::Trigger::Key) {
        NumeroDocumento = codigo.toInt();
        imprimir();
    }
}

QString Tfrmmov_solicitacao_ordem_compra::referenciaLog(const QVariant& codigo) const
{
    return QStringLiteral("Nº Solicitação ") + codigo.toString();
}

void Tfrmmov_solicitacao_ordem_compra::imprimir()
{
    if (!Confirmar(QStringLiteral("Deseja Imprimir a Solicitação da Ordem de Compra?")))
        return;
    // The request on screen wins when it is stored; otherwise the number left in the global is
    // used. It is written back to the global before either printing form is created.
    const int n = gravada() ? numeroMostrado() : NumeroDocumento;
    NumeroDocumento = n;
    trquery1->ensureActive();
    db::Query q(*trquery1, QStringLiteral("SELECT COUNT(*) FROM IT_SOLICITACAO_ORDEM_COMPRA "
                                          "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    compras::Chave(q, EmpresaAtual, n);
    q.open();
    const int itens = q.field(0).asInt();
    RestaurarTelaAtiva restaurar{windowTitle()};
    // The number of items chooses the form: a count equal to the limit still uses
    // Tfrmimprimir_dos_cliente, and only one above it goes to Tfrmimprimir_dos. restaurar lives
    // until the method ends, so it covers both.
    if (itens > LimiteItensImpressao()) {
        Tfrmimprimir_dos hub(this);
        hub.btnsolicitacao_ordem_compraClick();
    } else {
        Tfrmimprimir_dos_cliente gancho(this);
        gancho.btnsolicitacao_ordem_compraClick();
    }
}

void Tfrmmov_solicitacao_ordem_compra::lblimportarClick()
{
    // The items refer to a stored request: the header is saved first.
    if (!query1->isActive() || !GravarAntesDaGrade(*this))
        return;
    ModoCadastro = 0;
    PedidoPesquisa p;
    p.modo = QStringLiteral("s");
    RespostaPesquisa r = PesquisarDaTela(windowTitle(), p, QStringLiteral("Tfrmcons_ordem_producao"));
    // Leaves when the search was closed without a choice or gave no valid number; the header saved
    // above stays saved.
    if (!r.escolheu() || r.codigo <= 0)
        return;
    const solicitacao::ResultadoImportacao res = solicitacao::ImportarFaltas(dm->Interbase, EmpresaAtual, numeroMostrado(), r.codigo);
    const int numero = numeroMostrado();
    // Reopened here directly, because the header number has not changed and registroCarregado
    // would keep the old rows. The refused materials are reported afterwards in a single message,
    // with the updated list already behind it.
    dbmateria_prima->reabrir([numero](db::Query& q) { compras::Chave(q, EmpresaAtual, numero); });
    if (!res.recusadas.isEmpty())
        MensagemAtencao(res.recusadas.join(QStringLiteral("\n")));
}

void Tfrmmov_solicitacao_ordem_compra::lblgerar_nova_solicitacaoClick()
{
    if (!Confirmar(QStringLiteral("Deseja Gerar uma Nova Solicitação com Todos os Itens Pendentes Anteriores?\n"
                                  "Obs.: Os itens pendentes terão o status alterado para \"Cancelado\".")))
        return;
    // Works on the company as a whole: nothing from the record on screen is passed. A returned
    // number of 0 means there were no pending items, and the screen is then left as it was.
    const solicitacao::ResultadoNovaSolicitacao r =
        solicitacao::GerarNovaSolicitacao(dm->Interbase, EmpresaAtual, UsuarioAtual, HojeEstacao());
    if (r.numero == 0) {
        MensagemAtencao(QStringLiteral("Não existem Itens Pendentes nas Solicitações Anteriores. Verifique..."));
        return;
    }
    MensagemAtencao(QStringLiteral("Nova Solicitação de Ordem de Compra (N° %1) Gerada com Sucesso! Verifique...").arg(r.numero));
    // The new request is not opened; the user gets its number from the message and the screen
    // returns to an empty record.
    limpar();
}
