/*
 * Sets up the daily production record: a header with date, production order, sector and shift, and
 * a grid of products with quantities. Typed codes and lookups meet in the same aplicar methods,
 * which read the code through trquery1, put the header in edit mode, write the code with its
 * description and reload the bound fields. A code that is not found is cleared rather than kept.
 * Products follow the same idea inside the grid, through the text setter of PRODUTO.
 */
#include "production/umov_controle_producao_diaria.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "parties/campos_parte.h"
#include "platform/db/query.h"
#include "production/controle_producao_diaria.h"
#include "production/ucons_ordem_producao.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "stock/campos_estoque.h"
#include "stock/telas_estoque.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

const QString tituloControle = QStringLiteral("Controle de Produção Diária...");

// Names the header columns the stock movement base works with, including the two descriptions
// stored beside their codes. In the message, %1 is the number that was taken and %2 the one
// actually used: 120 in use and 121 saved would show both.
DeclaracaoCadastro declaracaoControle()
{
    return DeclaracaoCabecalhoEstoque(
        QStringLiteral("CONTROLE_PRODUCAO_DIARIA"),
        {QStringLiteral("EMISSAO"), QStringLiteral("SETOR"), QStringLiteral("DESCRICAO_SETOR"),
         QStringLiteral("NUMERO_ORDEM_PRODUCAO"), QStringLiteral("HORARIO_TRABALHO"),
         QStringLiteral("DESCRICAO_HORARIO_TRABALHO")},
        QStringLiteral("O número %1 já estava em uso. O controle foi gravado com o número %2."));
}

// "0" followed by the text, as a whole number (0 when it is none).
int numeroDigitado(const QString& texto)
{
    bool ok = false;
    const int n = (QStringLiteral("0") + texto.trimmed()).toInt(&ok);
    return ok ? n : 0;
}

// Builds a code field bound to a header column, with the description beside it when a column is
// given for one. Without one, the description box is hidden and a stretch takes its place, so the
// code keeps to the left.
ui::DataCodeEdit* campoCodigo(TfrmMovimentoBase& tela, ui::DataSource* fonte, const QString& nome,
                              const QString& coluna, const QString& colunaDescricao)
{
    auto* e = new ui::DataCodeEdit(&tela);
    e->setObjectName(nome);
    e->bind(fonte, coluna);
    e->codeEdit()->setMaxLength(8);
    e->codeEdit()->setMaximumWidth(80);
    if (colunaDescricao.isEmpty()) {
        e->descriptionEdit()->hide();
        // The cast is unchecked: it holds only while the layout of DataCodeEdit is a QHBoxLayout.
        static_cast<QHBoxLayout*>(e->layout())->addStretch(1);
    } else
        e->bindDescription(fonte, colunaDescricao);
    return e;
}

} // namespace

Tfrmmov_controle_producao_diaria::Tfrmmov_controle_producao_diaria(QWidget* parent)
    : TfrmMovimentoBase(QStringLiteral("frmmov_controle_producao_diaria"), tituloControle, declaracaoControle(),
                        DeclaracaoControleProducaoDiaria(), parent)
{
    // Read once when the screen is built and passed to both product reads below, so typing a code
    // and choosing one follow the same setting.
    complemento_ = ParametroAtivo(QStringLiteral("USA_COMPLEMENTO_PRODUTO"));
    lbCadastro->setText(QStringLiteral("Número"));
    edtCadastro->setMaxLength(8);

    edtdata = adicionarTexto(QStringLiteral("Data"), QStringLiteral("EMISSAO"));
    edtdata->setObjectName(QStringLiteral("edtdata"));
    edtdata->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    edtdata->setMaximumWidth(90);
    DataDeHojeAoEntrar(*this, edtdata, QStringLiteral("EMISSAO"));
    exigirData(edtdata, QStringLiteral("EMISSAO"), QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."),
               true);

    edtnumero_ordem_producao = campoCodigo(*this, dsquery, QStringLiteral("edtnumero_ordem_producao"),
                                           QStringLiteral("NUMERO_ORDEM_PRODUCAO"), QString());
    edtnumero_ordem_producao->setLookup([this](ui::Trigger) { edtnumero_ordem_producaoButtonClick(); });
    // Leaving the field runs the same check as the lookup button, so a number typed by hand is
    // also replaced by the one found or cleared.
    connect(edtnumero_ordem_producao, &ui::DataCodeEdit::left, this, [this] { edtnumero_ordem_producaoExit(); });
    adicionarCampo(QStringLiteral("Nº Ordem Produção"), edtnumero_ordem_producao);
    exigirTexto(edtnumero_ordem_producao, QStringLiteral("Nº da Ordem de Produção"),
                QStringLiteral("NUMERO_ORDEM_PRODUCAO"));

    edtsetor = campoCodigo(*this, dsquery, QStringLiteral("edtsetor"), QStringLiteral("SETOR"),
                           QStringLiteral("DESCRICAO_SETOR"));
    edtsetor->descriptionEdit()->setObjectName(QStringLiteral("edtdescricao_setor"));
    edtsetor->setLookup([this](ui::Trigger) { edtsetorButtonClick(); });
    // The registration form opens over this screen; restaurar lives until the form call returns
    // and then does its restoring.
    edtsetor->setOpenRegistration([this] {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmcad_setor_producao"), nullptr, true);
    });
    connect(edtsetor, &ui::DataCodeEdit::left, this, [this] { edtsetorExit(); });
    adicionarCampo(QStringLiteral("Setor"), edtsetor);
    exigirTexto(edtsetor, QStringLiteral("Setor"), QStringLiteral("SETOR"));

    edthorario_trabalho = campoCodigo(*this, dsquery, QStringLiteral("edthorario_trabalho"),
                                      QStringLiteral("HORARIO_TRABALHO"), QStringLiteral("DESCRICAO_HORARIO_TRABALHO"));
    edthorario_trabalho->descriptionEdit()->setObjectName(QStringLiteral("edtdescricao_horario_trabalho"));
    edthorario_trabalho->setLookup([this](ui::Trigger) { edthorario_trabalhoButtonClick(); });
    edthorario_trabalho->setOpenRegistration([this] {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmcad_horario_trabalho"), nullptr, true);
    });
    connect(edthorario_trabalho, &ui::DataCodeEdit::left, this, [this] { edthorario_trabalhoExit(); });
    adicionarCampo(QStringLiteral("Turno"), edthorario_trabalho);
    exigirTexto(edthorario_trabalho, QStringLiteral("Turno"), QStringLiteral("HORARIO_TRABALHO"));

    // The header fields are all added before this call, and the grid is configured only after it.
    // Keep new header fields above.
    montar();

    auto& d = grade->dados;
    // Turns the typed code into the stored value and fills the description and unit on the way. A
    // refused product shows its message, while an unknown one gives no message; in both cases the
    // code, description and unit become null together, so no old description stays beside an empty
    // code.
    d.setTextSetter(QStringLiteral("PRODUTO"), [this](db::Field, const QString& t) {
        auto& dados = grade->dados;
        trquery1->ensureActive();
        // The final true asks for the test of the item's type as well, which the lookup below
        // leaves out by passing false.
        const ProdutoControle p = LerProdutoControle(*trquery1, EmpresaAtual, numeroDigitado(t), complemento_, true);
        if (p.encontrado && !p.aceito)
            MensagemAtencao(p.mensagem);
        dados.field(QStringLiteral("DESCRICAO_PRODUTO")).setValue(p.aceito ? QVariant(p.descricao) : QVariant());
        dados.field(QStringLiteral("UNIDADE_PRODUTO")).setValue(p.aceito ? QVariant(p.unidade) : QVariant());
        return p.aceito ? QVariant(p.produto) : QVariant();
    });
    montarGrade({
        {QStringLiteral("PRODUTO"), QStringLiteral("Código"), 80, {}, {}, {}, {}, false, ui::CharCase::Upper},
        {QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("Descrição do Produto"), 420, {}, {}, {}, {}, true},
        {QStringLiteral("UNIDADE_PRODUTO"), QStringLiteral("UN"), 30, Qt::AlignCenter, {}, {}, {}, true},
        {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 80, {}, QStringLiteral(",0"), QStringLiteral("0")},
    });
    // dbproduto and grade are the same object; the second name adds no other grid.
    dbproduto = grade;
    dbproduto->setObjectName(QStringLiteral("dbproduto"));
    // The lookup does not test the item's type, only whether it is active.
    dbproduto->colunaCodigo(
        QStringLiteral("PRODUTO"),
        [this]() -> QString {
            // An empty result means that nothing was chosen or that the product was refused. Here
            // a code that is not found is still returned, because only a found and refused product
            // is stopped.
            const QString codigo = PesquisarProdutoGrade(windowTitle(), false);
            if (codigo.isEmpty())
                return {};
            trquery1->ensureActive();
            const ProdutoControle p =
                LerProdutoControle(*trquery1, EmpresaAtual, numeroDigitado(codigo), complemento_, false);
            if (p.encontrado && !p.aceito) {
                MensagemAtencao(p.mensagem);
                return {};
            }
            return codigo;
        },
        CadastroDaColuna(QStringLiteral("Tfrmcad_produto"), tituloControle));

    btnimprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"), btnExcluir);
    // Nothing is printed from this screen.
    btnimprimir->setEnabled(false);
    resize(760, 560);
}

// A new record starts with the workstation's current date, which the user may change.
void Tfrmmov_controle_producao_diaria::valoresPadrao(db::RecordSet& r)
{
    r.field(QStringLiteral("EMISSAO")).setDate(HojeEstacao());
}

// The clock is passed as a function, not as a value, so the time is read when a rule asks for it
// and not when the rules are built.
RegrasItemMovimento Tfrmmov_controle_producao_diaria::regrasItem()
{
    return RegrasControleProducaoDiaria([] { return AgoraEstacao(); });
}

// Taken from the header as it stands at the moment of the call, so it follows any later change of
// the production order.
QString Tfrmmov_controle_producao_diaria::observacaoMovimento() const
{
    return QStringLiteral("Nr. Ordem Produção ") + query1->field(QStringLiteral("NUMERO_ORDEM_PRODUCAO")).asString();
}

// Called before the header is written by code. The test avoids a second edit() on a record already
// being edited or inserted.
void Tfrmmov_controle_producao_diaria::editarCabecalho()
{
    if (!query1->isEditing())
        query1->edit();
}

// Shared by typing and by the lookup. An order that is not found sets the field to null, so the
// required-field check then sees it as missing.
void Tfrmmov_controle_producao_diaria::aplicarOrdem(const QString& texto)
{
    trquery1->ensureActive();
    const std::optional<int> ordem = LerOrdemProducaoControle(*trquery1, EmpresaAtual, numeroDigitado(texto));
    editarCabecalho();
    // The order's own number, as text: 007 is stored as 7.
    query1->field(QStringLiteral("NUMERO_ORDEM_PRODUCAO"))
        .setValue(ordem ? QVariant(QString::number(*ordem)) : QVariant());
    // The value was set on the record and not in the widget, so the bound fields must be reloaded
    // to show it.
    dsquery->reload();
}

// A blank field returns at once, without a read and without putting the record in edit mode.
void Tfrmmov_controle_producao_diaria::edtnumero_ordem_producaoExit()
{
    const QString texto = query1->field(QStringLiteral("NUMERO_ORDEM_PRODUCAO")).asString();
    if (texto.trimmed().isEmpty())
        return;
    aplicarOrdem(texto);
}

// Leaving the lookup without a choice keeps the number already in the field. The inner block ends
// before aplicarOrdem, so the restoring is done before the header changes.
void Tfrmmov_controle_producao_diaria::edtnumero_ordem_producaoButtonClick()
{
    std::optional<int> ordem;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        ordem = EscolherOrdemProducao();
    }
    if (ordem)
        aplicarOrdem(QString::number(*ordem));
    edtnumero_ordem_producao->codeEdit()->selectAll();
}

// Handles three cases. Text that is not a valid sector number shows a message and leaves the
// header as it was; a number that is not found clears both code and description; a number found
// writes both. A blank code is not an error and skips the read.
void Tfrmmov_controle_producao_diaria::aplicarSetor(const QString& codigo)
{
    const std::optional<int> numero = SetorNumerico(codigo);
    if (!codigo.trimmed().isEmpty() && !numero) {
        MensagemAtencao(MensagemSetorNaoNumerico);
        return;
    }
    SetorControle s;
    if (numero) {
        trquery1->ensureActive();
        s = LerSetorControle(*trquery1, EmpresaAtual, *numero);
    }
    editarCabecalho();
    query1->field(QStringLiteral("SETOR")).setValue(s.encontrado ? QVariant(s.codigo) : QVariant());
    // The description is cut to 50 characters before it is stored in the header.
    query1->field(QStringLiteral("DESCRICAO_SETOR")).setValue(s.encontrado ? QVariant(s.descricao.left(50)) : QVariant());
    dsquery->reload();
}

// Null is told apart from zero: a null sector becomes blank text, while 0 becomes "0" and is
// looked up like another number.
void Tfrmmov_controle_producao_diaria::edtsetorExit()
{
    const db::Field setor = query1->field(QStringLiteral("SETOR"));
    aplicarSetor(setor.isNull() ? QString() : QString::number(setor.asInt()));
}

// The search starts from the current description. The answer is read from texto because the sector
// lookup uses a text key; a blank answer leaves the sector unchanged.
void Tfrmmov_controle_producao_diaria::edtsetorButtonClick()
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.texto = query1->field(QStringLiteral("DESCRICAO_SETOR")).asString();
    RespostaPesquisa r = PesquisarDaTela(windowTitle(), pedido, QStringLiteral("Tfrmcons_setor_producao"));
    if (!r.texto.trimmed().isEmpty())
        aplicarSetor(r.texto);
    edtsetor->codeEdit()->selectAll();
}

// Looks the shift up within the current company. A code of 0 or less skips the query and counts as
// not found, which clears the code and the description together, so the two columns never describe
// different shifts.
void Tfrmmov_controle_producao_diaria::aplicarHorario(int codigo)
{
    QString descricao;
    bool encontrado = false;
    if (codigo > 0) {
        trquery1->ensureActive();
        db::Query q(*trquery1, QStringLiteral("SELECT DESCRICAO FROM HORARIO_TRABALHO WHERE EMPRESA = :E AND "
                                              "CADASTRO = :C"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("C"), codigo);
        q.open();
        encontrado = !q.isEmpty();
        if (encontrado)
            descricao = q.field(0).asString();
    }
    editarCabecalho();
    query1->field(QStringLiteral("HORARIO_TRABALHO")).setValue(encontrado ? QVariant(codigo) : QVariant());
    query1->field(QStringLiteral("DESCRICAO_HORARIO_TRABALHO"))
        .setValue(encontrado ? QVariant(descricao.left(50)) : QVariant());
    dsquery->reload();
}

// Passes the typed code through aplicarHorario, which refreshes the description even when the code
// has not changed.
void Tfrmmov_controle_producao_diaria::edthorario_trabalhoExit()
{
    const db::Field h = query1->field(QStringLiteral("HORARIO_TRABALHO"));
    aplicarHorario(h.asInt());
}

void Tfrmmov_controle_producao_diaria::edthorario_trabalhoButtonClick()
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.texto = query1->field(QStringLiteral("DESCRICAO_HORARIO_TRABALHO")).asString();
    RespostaPesquisa r = PesquisarDaTela(windowTitle(), pedido, QStringLiteral("Tfrmcons_horario_trabalho"));
    // The code in the reply is used only when a choice was made, so closing the lookup keeps the
    // current shift.
    if (r.escolheu())
        aplicarHorario(r.codigo);
    // Done with or without a choice: the whole code is left selected, so the next typing replaces
    // it.
    edthorario_trabalho->codeEdit()->selectAll();
}
