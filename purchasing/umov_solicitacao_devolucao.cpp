/*
 * Builds and runs the data entry screen of a purchase return request: a header held in query1, a
 * grid of material lines, and a row of totals. The header must be stored before the grid accepts
 * entry, because each line carries its number. Lines are written and deleted by the devolucao
 * rules, after which the header is read again to show the new totals while the grid keeps its
 * rows. Supplier, nature and material codes each pass through one apply method whether typed or
 * picked, and the nature is tested again at save. Printing can store the header first, and a save
 * by button or key offers to print, so the flags relendo_ and aposLinha_ keep these paths from
 * triggering each other.
 */
#include "purchasing/umov_solicitacao_devolucao.h"

#include "frames/dialogo_texto_registro.h"

#include "frames/maiusculas_digitadas.h"

#include "purchasing/coluna_material.h"
#include "purchasing/leitura_registro.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "parties/campos_parte.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "printing/ficha_solicitacao_devolucao.h"
#include "purchasing/solicitacao_devolucao.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <optional>

namespace {

// The name this screen is declared under. The material column and the reset of TelaAtual use the
// same text, so they must change together.
const QString telaDevolucao = QStringLiteral("frmmov_solicitacao_devolucao");

// Evaluated as an argument of the base constructor, so AbrirParametrosEmpresa() runs before the
// constructor body reads the company's state from the same parameters.
DeclaracaoCadastro declaracaoDevolucao()
{
    AbrirParametrosEmpresa();
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("SOLICITACAO_DEVOLUCAO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QString();
    d.classeConsulta = QStringLiteral("Tfrmcons_solicitacao_devolucao");
    d.textoPesquisaDescricao = false;
    d.modoPesquisa = QStringLiteral("s");
    d.rotuloCodigoObrigatorio = QStringLiteral("Número da Solicitação");
    d.commitRetaining = true;
    d.abreComConsulta = false;
    d.novoRegistroSomentePeloBotao = true;
    d.legendaLimpar = QStringLiteral("Limpar");
    // The header columns the user or the screen fills. VALOR_FRETE is the one amount among them;
    // the other amounts are in camposLeitura.
    d.campos = {QStringLiteral("FORNECEDOR"),     QStringLiteral("CONTATO"),       QStringLiteral("EMISSAO"),
                QStringLiteral("PREVISAO"),       QStringLiteral("TRANSPORTADORA"), QStringLiteral("TIPO_FRETE"),
                QStringLiteral("NATUREZA_OPERACAO"), QStringLiteral("OBSERVACAO"),  QStringLiteral("VALOR_FRETE"),
                QStringLiteral("USUARIO_SISTEMA")};
    // Columns shown but not typed. STATUS is here too, which is why the stored value of a new
    // request comes from the UPDATE in aposEscrever and not from an editor.
    d.camposLeitura = {QStringLiteral("STATUS"),     QStringLiteral("BASE_ICMS"),  QStringLiteral("VALOR_ICMS"),
                       QStringLiteral("BASE_IPI"),   QStringLiteral("VALOR_IPI"),  QStringLiteral("TOTAL_MATERIA_PRIMA"),
                       QStringLiteral("TOTAL"),      QStringLiteral("PESO_BRUTO"), QStringLiteral("PESO_LIQUIDO"),
                       QStringLiteral("QUANTIDADE"), QStringLiteral("VALOR_SEGURO"), QStringLiteral("VALOR_DESPESA"),
                       QStringLiteral("VALOR_DESCONTO")};
    // %1 takes the number that was taken and %2 the one finally stored, so their order matters.
    d.mensagemCodigoEmUso = QStringLiteral("O número %1 já estava em uso. A solicitação foi gravada com o número %2.");
    d.padroes = {{QStringLiteral("STATUS"), QStringLiteral("Pendente")}};
    return d;
}

} // namespace

// estadoEmpresa_ is read once here and then handed to every nature check and to the ICMS rate
// lookup, so it must be set before any field can be applied.
Tfrmmov_solicitacao_devolucao::Tfrmmov_solicitacao_devolucao(QWidget* parent)
    : TfrmCadastroBase(telaDevolucao, QStringLiteral("Solicitação de Devolução de Compra..."), declaracaoDevolucao(),
                       parent)
{
    estadoEmpresa_ = ParsisEmpresaAtual().texto(parsis::Coluna::ESTADO).trimmed();
    edtnumero = edtCadastro;
    edtnumero->setObjectName(QStringLiteral("edtnumero"));
    lbCadastro->setText(QStringLiteral("Número"));
    montarCabecalho();
    montarItens();
    btnimprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"), btnExcluir);
    declareAction(QStringLiteral("imprimir"), {[this](ui::Trigger t) { imprimir(t); }, btnimprimir});
    // Runs after the header row is written and works on trquery1, the transaction of the header
    // itself, so the status and the recalculated totals stand or fall with that row. The number is
    // taken from the record after the write, not from what was typed before it.
    query1->aposEscrever = [this](bool inserindo) {
        const int n = query1->field(QStringLiteral("NUMERO")).asInt();
        if (inserindo) {
            // Only an insert sets the status; a later save of the same request leaves whatever
            // status it has reached.
            db::Query q(*trquery1, QStringLiteral("UPDATE SOLICITACAO_DEVOLUCAO SET STATUS = 'Pendente' "
                                                  "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
            q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            q.setInt(QStringLiteral("NUMERO"), n);
            q.execute();
        }
        // The freight typed moves the total with the stored items.
        devolucao::Recalcular(*trquery1, EmpresaAtual, n);
    };
    resize(1340, 700);
}

Tfrmmov_solicitacao_devolucao::~Tfrmmov_solicitacao_devolucao()
{
    // NumeroDocumento is a global that imprimir() falls back on when no stored request is shown,
    // so a number left behind here could reach the next screen.
    NumeroDocumento = 0;
}

int Tfrmmov_solicitacao_devolucao::inteiro(const char* coluna) const
{
    const db::Field f = query1->field(QString::fromLatin1(coluna));
    return f.asInt();
}

// Trimmed, so a column holding nothing but blanks counts as empty in the isEmpty() tests that
// depend on it.
QString Tfrmmov_solicitacao_devolucao::texto(const char* coluna) const
{
    const db::Field f = query1->field(QString::fromLatin1(coluna));
    return f.asString().trimmed();
}

void Tfrmmov_solicitacao_devolucao::montarCabecalho()
{
    edtstatus = new QLabel(this);
    edtstatus->setObjectName(QStringLiteral("edtstatus"));
    edtstatus->setStyleSheet(QStringLiteral("font-weight: bold; font-style: italic"));
    linhaCodigo()->addStretch(1);
    linhaCodigo()->addWidget(edtstatus);

    CampoReferencia fornecedor;
    fornecedor.cadastro = cadastros::fornecedor();
    fornecedor.coluna = QStringLiteral("FORNECEDOR");
    fornecedor.rotulo = QStringLiteral("Fornecedor");
    // Leaving the field and picking from the search do the same work, so the contact, nature and
    // address line do not depend on how the code arrived.
    fornecedor.aoSair = [this](const QVariant& c) { aplicarFornecedor(c); };
    fornecedor.aoEscolher = [this](const QVariant& c) { aplicarFornecedor(c); };
    edtfornecedor = adicionarReferencia(fornecedor);
    edtdata_emissao = adicionarTexto(QStringLiteral("Data Emissão"), QStringLiteral("EMISSAO"));
    edtdata_embarque = adicionarTexto(QStringLiteral("Previsão"), QStringLiteral("PREVISAO"));
    for (ui::DataLineEdit* e : {edtdata_emissao, edtdata_embarque}) {
        e->setEditMask(QStringLiteral("!99/99/0000;1;_"));
        e->setMaximumWidth(90);
        DataDeHojeAoEntrar(*this, e, QStringLiteral("EMISSAO"));
    }
    edtcontato = adicionarTexto(QStringLiteral("Contato"), QStringLiteral("CONTATO"));
    edtcontato->setMaximumLength(20);
    // The order matters: the forecast and the contact first join the row of the issue date, and
    // then the widget holding all three moves beside the supplier as one block.
    juntarNaLinha(edtdata_emissao, edtdata_embarque);
    juntarNaLinha(edtdata_emissao, edtcontato);
    juntarNaLinha(edtfornecedor, edtdata_emissao->parentWidget());
    lbfornecedor_dados = new QLabel(this);
    lbfornecedor_dados->setObjectName(QStringLiteral("lbfornecedor_dados"));
    formulario()->addRow(QString(), lbfornecedor_dados);

    CampoReferencia transportadora;
    transportadora.cadastro = cadastros::transportadora();
    transportadora.coluna = QStringLiteral("TRANSPORTADORA");
    transportadora.rotulo = QStringLiteral("Transportadora");
    edttransportadora = adicionarReferencia(transportadora);
    CampoReferencia natureza;
    natureza.cadastro = cadastros::naturezaOperacao();
    natureza.coluna = QStringLiteral("NATUREZA_OPERACAO");
    natureza.rotulo = QStringLiteral("Natureza");
    // The same limit of ten characters is applied to the nature in the grid, by left(10) when
    // typed and by the size test when picked.
    natureza.tamanhoResposta = 10;
    // Typed or chosen, the nature must fit the supplier's state.
    natureza.aoSair = [this](const QVariant&) { aplicarNatureza(); };
    natureza.aoEscolher = [this](const QVariant&) { aplicarNatureza(); };
    edtnatureza = adicionarReferencia(natureza);
    edtnatureza->codeEdit()->setCharCase(ui::CharCase::Upper);
    CampoReferencia tipoFrete;
    tipoFrete.cadastro = cadastros::tipoFrete();
    tipoFrete.coluna = QStringLiteral("TIPO_FRETE");
    tipoFrete.rotulo = QStringLiteral("Tipo de Frete");
    edttipo_frete = adicionarReferencia(tipoFrete);
    juntarNaLinha(edttransportadora, edtnatureza);
    juntarNaLinha(edttransportadora, edttipo_frete);
    meobservacao = adicionarMemo(QStringLiteral("Observações"), QStringLiteral("OBSERVACAO"));
    meobservacao->setObjectName(QStringLiteral("meobservacao"));
    meobservacao->setMaximumHeight(44);
    MaiusculasDigitadas::instalar(meobservacao);
    CursorNoFimAoEntrar(meobservacao);
}

// Sets up the grid in three parts: how lines are read and stored, how typed values are checked,
// and how the cursor moves. It also creates the totals, since the way out of the grid leads to the
// freight field.
void Tfrmmov_solicitacao_devolucao::montarItens()
{
    auto* painel = new QWidget(this);
    auto* layout = new QVBoxLayout(painel);
    layout->setContentsMargins(0, 0, 0, 0);
    // The grid reads through trquery1, but its lines are stored and deleted through dm->Interbase
    // by the gravarLinha and removerLinha hooks below.
    dbitens = new GradeDetalhe(*trquery1, painel);
    dbitens->setObjectName(QStringLiteral("dbitens"));
    dbitens->setMinimumHeight(160);
    layout->addWidget(dbitens);
    adicionarAbaixoDoFormulario(painel);
    GradeDetalhe* g = dbitens;
    g->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Item do Solicitação ?");
    auto& d = g->dados;
    // The LEFT JOIN keeps a line visible when its product is no longer on file; its description
    // and unit are then blank.
    d.setSelectSql(QStringLiteral(
        "SELECT I.EMPRESA, I.NUMERO, I.SEQ, I.MATERIA_PRIMA, P.DESCRICAO, P.UNIDADE, I.NATUREZA_OPERACAO, I.QUANTIDADE, "
        "I.VALOR, I.ALIQUOTA_ICMS, I.ALIQUOTA_IPI, I.TOTAL FROM IT_SOLICITACAO_DEVOLUCAO I "
        "LEFT JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.MATERIA_PRIMA "
        "WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO ORDER BY I.EMPRESA, I.NUMERO, I.SEQ"));
    d.setRefreshSql(QStringLiteral("SELECT * FROM IT_SOLICITACAO_DEVOLUCAO WHERE EMPRESA = :OLD_EMPRESA AND "
                                   "NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ"));
    // A new line starts with SEQ 0, replaced by the sequence in the item once it is stored. The
    // nature of the header is proposed for the line, or null when the header has none.
    d.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("NUMERO")).setInt(inteiro("NUMERO"));
        r.field(QStringLiteral("SEQ")).setInt(0);
        const QString n = texto("NATUREZA_OPERACAO");
        r.field(QStringLiteral("NATUREZA_OPERACAO")).setValue(db::textOrNull(n));
    };
    // Copies the grid row into an item and lets GravarItem decide. The callback passed along makes
    // the grid check the line it had read inside the transaction that GravarItem supplies.
    d.gravarLinha = [this](bool, const DadosGradeDetalhe::ValorLinha& valor,
                           const DadosGradeDetalhe::DefinirValorLinha& definir) {
        devolucao::ItemDevolucao item;
        item.empresa = EmpresaAtual;
        item.numero = inteiro("NUMERO");
        item.seq = valor(QStringLiteral("SEQ")).toInt();
        item.materiaPrima = valor(QStringLiteral("MATERIA_PRIMA")).toInt();
        item.natureza = valor(QStringLiteral("NATUREZA_OPERACAO")).toString();
        item.quantidade = valor(QStringLiteral("QUANTIDADE")).toDouble();
        item.valor = valor(QStringLiteral("VALOR")).toDouble();
        item.aliquotaIcms = valor(QStringLiteral("ALIQUOTA_ICMS")).toDouble();
        item.aliquotaIpi = valor(QStringLiteral("ALIQUOTA_IPI")).toDouble();
        const devolucao::ResultadoItem r = devolucao::GravarItem(
            dm->Interbase, item, [this](db::Transaction& tr) { dbitens->dados.conferirLinhaLida(tr); });
        if (!r.gravado) {
            // A refusal may come without text, in which case nothing is shown. The exception is
            // still needed: returning normally would let the grid take the line as stored.
            if (!r.mensagem.isEmpty())
                MensagemAtencao(r.mensagem);
            throw ui::SilentAbort();
        }
        // The rules may change the item, so its sequence and total go back to the row, replacing
        // the total worked out while typing.
        definir(QStringLiteral("SEQ"), item.seq);
        definir(QStringLiteral("TOTAL"), item.total);
    };
    // Deletes by the sequence of the row, with the same check of the line as when storing.
    d.removerLinha = [this](const DadosGradeDetalhe::ValorLinha& valor) {
        devolucao::ExcluirItem(dm->Interbase, EmpresaAtual, inteiro("NUMERO"), valor(QStringLiteral("SEQ")).toInt(),
                               [this](db::Transaction& tr) { dbitens->dados.conferirLinhaLida(tr); });
    };
    // Storing or deleting a line moves the totals of the header in the database, so the copy held
    // by query1 is out of date until it is read again.
    g->aposPostar = [this](db::RecordSet&) { relerCabecalho(); };
    g->aposExcluir = [this](db::RecordSet&) { relerCabecalho(); };
    // The nature cannot be part of this test, because onNewRecord fills it in before the user
    // types anything.
    g->linhaIntocada = [](const db::RecordSet& r) {
        return r.field(QStringLiteral("MATERIA_PRIMA")).isNull() && r.field(QStringLiteral("QUANTIDADE")).isNull();
    };
    // Entry is refused when no record is open or when the header cannot be stored; without a
    // stored header a line would have no request to belong to.
    g->aoEntrar = [this] { return query1->isActive() && GravarAntesDaGrade(*this); };
    // The leading zero makes an empty text read as 0 and leaves numbers alone: "" becomes "0", and
    // "12" becomes "012", which is 12. Text that is not a number also gives 0. aplicarMaterial()
    // fills the row, and the setter returns what it left there, null when the material was
    // refused.
    d.setTextSetter(QStringLiteral("MATERIA_PRIMA"), [this](db::Field, const QString& t) -> QVariant {
        aplicarMaterial((QStringLiteral("0") + t.trimmed()).toInt());
        return dbitens->dados.field(QStringLiteral("MATERIA_PRIMA")).value();
    });
    // An empty or unknown code gives null without a message. A code that exists but does not fit
    // the supplier is explained first and then also becomes null, so a refused nature never stays
    // in the line.
    d.setTextSetter(QStringLiteral("NATUREZA_OPERACAO"), [this](db::Field, const QString& t) -> QVariant {
        const QString codigo = t.trimmed().toUpper().left(10);
        if (codigo.isEmpty())
            return QVariant();
        // The lookups need an active transaction, and the one of the header may have ended since
        // the last read.
        trquery1->ensureActive();
        if (!devolucao::LerNatureza(*trquery1, EmpresaAtual, codigo).existe)
            return QVariant();
        if (const auto recusa = devolucao::RecusaNatureza(*trquery1, EmpresaAtual, inteiro("FORNECEDOR"), codigo, estadoEmpresa_)) {
            MensagemAtencao(*recusa);
            return QVariant();
        }
        return codigo;
    });
    // One setter serves four columns: quantity and price keep 4 decimals, the two rates keep 2.
    for (const char* campo : {"QUANTIDADE", "VALOR", "ALIQUOTA_ICMS", "ALIQUOTA_IPI"}) {
        const QString nome = QString::fromLatin1(campo);
        const int casas = nome == QLatin1String("QUANTIDADE") || nome == QLatin1String("VALOR") ? 4 : 2;
        d.setValueSetter(nome, [this, nome, casas](db::Field, const db::Typed& t) -> QVariant {
            const bool quantidadeOuPreco = nome == QLatin1String("QUANTIDADE") || nome == QLatin1String("VALOR");
            // Quantity and price pass through NumeroNaoNegativo; the rates are just rounded.
            const double arredondado = os::roundHalfAway(quantidadeOuPreco ? NumeroNaoNegativo(t) : t.number(), casas);
            auto& linha = dbitens->dados;
            // The value being typed is not in the row yet, so the column under edit uses the
            // rounded input and the other factor comes from the row, with null counted as 0.
            const double quantidade = nome == QLatin1String("QUANTIDADE")
                                          ? arredondado
                                          : (linha.field(QStringLiteral("QUANTIDADE")).isNull()
                                                 ? 0.0
                                                 : linha.field(QStringLiteral("QUANTIDADE")).asDouble());
            const double valor = nome == QLatin1String("VALOR") ? arredondado
                                                                : (linha.field(QStringLiteral("VALOR")).isNull()
                                                                       ? 0.0
                                                                       : linha.field(QStringLiteral("VALOR")).asDouble());
            // The total follows the typing: quantity 2.5 at 10.1234 gives 25.3085, shown as 25.31.
            // A line without material keeps its total untouched.
            if (!linha.field(QStringLiteral("MATERIA_PRIMA")).isNull())
                linha.field(QStringLiteral("TOTAL")).setValue(os::roundHalfAway(quantidade * valor, 2));
            return arredondado;
        });
    }
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    // The columns ending in true are the description, the unit and the total, the same three that
    // colunasPuladas makes the cursor skip. They are filled by the material or by calculation, not
    // by typing.
    g->definirColunas({
        {QStringLiteral("MATERIA_PRIMA"), QStringLiteral("Código"), 60},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Material"), 330, {}, {}, {}, {}, true},
        {QStringLiteral("UNIDADE"), QStringLiteral("UN"), 35, {}, {}, {}, {}, true},
        {QStringLiteral("NATUREZA_OPERACAO"), QStringLiteral("Natureza"), 70},
        {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 90, direita, QStringLiteral(",0.0000"),
         QStringLiteral("0.0000")},
        {QStringLiteral("VALOR"), QStringLiteral("Valor"), 90, direita, QStringLiteral(",0.0000"), QStringLiteral("0.0000")},
        {QStringLiteral("ALIQUOTA_ICMS"), QStringLiteral("ICMS"), 55, direita, QStringLiteral(",0.00"),
         QStringLiteral("0.00")},
        {QStringLiteral("ALIQUOTA_IPI"), QStringLiteral("IPI"), 55, direita, QStringLiteral(",0.00"), QStringLiteral("0.00")},
        {QStringLiteral("TOTAL"), QStringLiteral("Total"), 90, direita, QStringLiteral(",0.00"), QStringLiteral("0.00"), {},
         true},
    });
    // A material picked here goes through aplicarMaterial() just like a typed one, so the price
    // and the rates are filled either way.
    ColunaMaterialCompra(*g, *this, telaDevolucao, PedidoPesquisaMaterialCompra(),
                         [this](int codigo) { aplicarMaterial(codigo); });
    g->colunaCodigo(
        QStringLiteral("NATUREZA_OPERACAO"),
        [this] {
            PedidoPesquisa p;
            p.modo = QStringLiteral("n");
            p.indiceNome = QStringLiteral("IDXDESCRICAO_NATUREZA");
            p.indiceAlternativo = QStringLiteral("IDXDESCRICAO_NATUREZA");
            RespostaPesquisa r = PesquisarDaTela(windowTitle(), p, QStringLiteral("Tfrmcons_natureza_operacao"));
            // Both search indexes are globals. Clearing them after the answer keeps the index of
            // the natures from being used by a later search of something else.
            IndicePesquisaNome.clear();
            IndicePesquisaAlternativo.clear();
            const QString codigo = r.texto.trimmed();
            // An answer that is empty or longer than ten characters counts as no choice.
            return codigo.size() >= 1 && codigo.size() <= 10 ? codigo : QString();
        },
        [this] {
            {
                // The inner block matters: restaurar is destroyed at its closing brace, before
                // TelaAtual is set, so its cleanup cannot undo that assignment.
                RestaurarTelaAtiva restaurar{windowTitle()};
                AbrirFormulario(QStringLiteral("Tfrmcad_natureza_operacao"), nullptr, true);
            }
            TelaAtual = CodigoTelaSistema(telaDevolucao);
            // Opening the nature form does not bring a code back; the empty text says that nothing
            // was picked.
            return QString();
        });
    for (const char* campo : {"QUANTIDADE", "VALOR", "ALIQUOTA_ICMS", "ALIQUOTA_IPI"})
        g->colunaDecimal(QString::fromLatin1(campo));
    // These three stay visible, but the cursor passes over them to the next column that can be
    // typed.
    g->colunasPuladas = {QStringLiteral("DESCRICAO"), QStringLiteral("UNIDADE"), QStringLiteral("TOTAL")};
    g->pularAoEntrar = true;
    g->colunaRetorno(QStringLiteral("NATUREZA_OPERACAO"), QStringLiteral("MATERIA_PRIMA"));
    g->colunaSubida = QStringLiteral("MATERIA_PRIMA");
    g->destinoSubida = meobservacao;
    // Must come before destinoSaida is set, because this call creates edtvalor_frete and the
    // pointer is copied, not looked up later.
    montarTotais(painel);
    g->colunaSaida = QStringLiteral("VALOR");
    // Enter leaves the grid for the freight only from a line without material; on a filled line it
    // goes on as usual.
    g->saiNoEnter = [this] { return dbitens->dados.field(QStringLiteral("MATERIA_PRIMA")).isNull(); };
    g->destinoSaida = edtvalor_frete;
    g->definirTeclas(keys());
}

// Adds the totals under the grid. The layout of pai must be a QVBoxLayout, since it is cast
// without a check, and montarItens() gives it one.
void Tfrmmov_solicitacao_devolucao::montarTotais(QWidget* pai)
{
    auto* totais = new QGridLayout;
    static_cast<QVBoxLayout*>(pai->layout())->addLayout(totais);
    int coluna = 0;
    // Creates a label with its bound field below it and advances coluna, which is captured by
    // reference, so the order of the calls below is the order on screen.
    const auto figura = [this, pai, totais, &coluna](const QString& rotulo, const QString& campo, const QString& formato,
                                                     bool leitura) {
        auto* e = new ui::DataLineEdit(pai);
        e->setObjectName(QStringLiteral("edt") + campo.toLower());
        e->bind(dsquery, campo);
        e->setAlignment(Qt::AlignRight);
        e->setDisplayFormat(formato);
        // The edit format is the display format without its comma, so ",0.00" is edited as "0.00".
        e->setEditFormat(QString(formato).remove(QLatin1Char(',')));
        // A figure that is just shown must not take the focus either, so that Tab does not stop on
        // it.
        if (leitura) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        // Ten figures fit in one band: positions 0 to 9 use rows 0 and 1. An eleventh, at position
        // 10, would start a second band at column 0 of rows 2 and 3.
        totais->addWidget(new QLabel(rotulo, pai), coluna < 10 ? 0 : 2, coluna % 10);
        totais->addWidget(e, coluna < 10 ? 1 : 3, coluna % 10);
        ++coluna;
        return e;
    };
    figura(QStringLiteral("Peso Bruto"), QStringLiteral("PESO_BRUTO"), QStringLiteral(",0.00000"), true);
    figura(QStringLiteral("Peso Líquido"), QStringLiteral("PESO_LIQUIDO"), QStringLiteral(",0.00000"), true);
    figura(QStringLiteral("Quantidade"), QStringLiteral("QUANTIDADE"), QStringLiteral(",0.000"), true);
    // The freight is the single figure that can be typed, and it is kept in a member because the
    // grid sends the cursor there on leaving.
    edtvalor_frete = figura(QStringLiteral("Valor Frete"), QStringLiteral("VALOR_FRETE"), QStringLiteral(",0.00"), false);
    figura(QStringLiteral("Base ICMS"), QStringLiteral("BASE_ICMS"), QStringLiteral(",0.00"), true);
    figura(QStringLiteral("Valor ICMS"), QStringLiteral("VALOR_ICMS"), QStringLiteral(",0.00"), true);
    figura(QStringLiteral("Base IPI"), QStringLiteral("BASE_IPI"), QStringLiteral(",0.00"), true);
    figura(QStringLiteral("Valor IPI"), QStringLiteral("VALOR_IPI"), QStringLiteral(",0.00"), true);
    figura(QStringLiteral("Total Produtos"), QStringLiteral("TOTAL_MATERIA_PRIMA"), QStringLiteral(",0.00"), true);
    auto* total = figura(QStringLiteral("Total"), QStringLiteral("TOTAL"), QStringLiteral(",0.00"), true);
    QFont negrito = total->font();
    negrito.setBold(true);
    total->setFont(negrito);
    lbusuario = new QLabel(pai);
    lbusuario->setObjectName(QStringLiteral("lbusuario"));
    static_cast<QVBoxLayout*>(pai->layout())->addWidget(lbusuario);
}

// Fills the current line from a material code, or empties it when the code is refused. Both the
// typed and the picked code end here, and the text setter relies on MATERIA_PRIMA being null after
// a refusal.
void Tfrmmov_solicitacao_devolucao::aplicarMaterial(int codigo)
{
    auto& d = dbitens->dados;
    trquery1->ensureActive();
    const devolucao::AceiteMaterial a = devolucao::AceitarMaterial(*trquery1, EmpresaAtual, codigo);
    // The message is shown apart from the verdict, so an accepted material can carry a warning as
    // well.
    if (!a.mensagem.isEmpty())
        MensagemAtencao(a.mensagem);
    if (!a.aceito) {
        // The identity of the material becomes null while the rates and the price become 0. A null
        // MATERIA_PRIMA also stops the total from being recalculated and lets Enter leave the
        // grid.
        for (const char* c : {"MATERIA_PRIMA", "DESCRICAO", "UNIDADE"})
            d.field(QString::fromLatin1(c)).setNull();
        for (const char* c : {"ALIQUOTA_ICMS", "ALIQUOTA_IPI", "VALOR"})
            d.field(QString::fromLatin1(c)).setValue(0.0);
        return;
    }
    d.field(QStringLiteral("MATERIA_PRIMA")).setValue(codigo);
    d.field(QStringLiteral("DESCRICAO")).setValue(a.descricao);
    d.field(QStringLiteral("UNIDADE")).setValue(a.unidade);
    const db::Field n = d.field(QStringLiteral("NATUREZA_OPERACAO"));
    // The ICMS rate depends on the supplier of the header, the nature of this line and the
    // company's state, while the IPI rate and the price come with the material. A nature typed
    // later does not repeat this lookup.
    d.field(QStringLiteral("ALIQUOTA_ICMS"))
        .setValue(devolucao::AliquotaIcmsFornecedor(*trquery1, EmpresaAtual, inteiro("FORNECEDOR"), n.asString(),
                                         estadoEmpresa_));
    d.field(QStringLiteral("ALIQUOTA_IPI")).setValue(a.ipi);
    d.field(QStringLiteral("VALOR")).setValue(a.compraPreco);
}

namespace {

// What the screen shows and copies of a supplier; none when it is not on file.
struct DadosFornecedorDevolucao {
    // linha is the finished text of the label; contato and natureza are trimmed values meant to be
    // copied into the header, and either may be empty.
    QString linha, contato, natureza;
};

// Reads the supplier within the current company. The LEFT JOIN lets one without a city still be
// found, with city and state blank.
std::optional<DadosFornecedorDevolucao> LerFornecedorDevolucao(db::Transaction& tr, int codigo)
{
    db::Query q(tr, QStringLiteral("SELECT F.NOME, F.ENDERECO, F.BAIRRO, F.CNPJ_CPF, F.IE_RG, F.FONE, "
                                   "F.CONTATO_VENDA, F.NATUREZA_OPERACAO, C.NOME AS CIDADE_NOME, C.ESTADO "
                                   "FROM FORNECEDOR F LEFT JOIN CIDADE C ON C.CADASTRO = F.CIDADE "
                                   "WHERE F.EMPRESA = :EMPRESA AND F.CADASTRO = :C"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), codigo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    const auto t = [&q](const char* c) {
        const db::Field f = q.field(QString::fromLatin1(c));
        return f.asString().trimmed();
    };
    // Blank parts of the address keep their separators: without a district the text reads "Rua A -
    // - Cidade - UF". The four values go in through one arg() call, so a "%2" inside an address is
    // not taken for a placeholder.
    return DadosFornecedorDevolucao{
        QStringLiteral("Endereço: %1    CNPJ / CPF: %2    Insc.Estadual / RG: %3    Fone: %4")
            .arg(QStringList{t("ENDERECO"), t("BAIRRO"), t("CIDADE_NOME"), t("ESTADO")}.join(QStringLiteral(" - ")),
                 t("CNPJ_CPF"), t("IE_RG"), t("FONE")),
        t("CONTATO_VENDA"), t("NATUREZA_OPERACAO")};
}

} // namespace

// Brings the supplier's data into the header. The address line and the contact follow every change
// of supplier, but a nature already filled in is kept.
void Tfrmmov_solicitacao_devolucao::aplicarFornecedor(const QVariant& codigo)
{
    trquery1->ensureActive();
    const std::optional<DadosFornecedorDevolucao> f = LerFornecedorDevolucao(*trquery1, codigo.toInt());
    // Fields can be changed only while the record is being edited, and leaving the supplier field
    // does not ensure that.
    if (!query1->isEditing())
        query1->edit();
    if (!f) {
        // An unknown code is removed from the record together with the nature, which was judged
        // against a supplier; verificarCampos() will then ask for the supplier.
        for (const char* c : {"FORNECEDOR", "NATUREZA_OPERACAO"})
            query1->field(QString::fromLatin1(c)).setNull();
        lbfornecedor_dados->clear();
    } else {
        lbfornecedor_dados->setText(f->linha);
        // The contact is replaced even by nothing, so that the contact of the previous supplier
        // does not remain.
        query1->field(QStringLiteral("CONTATO"))
            .setValue(f->contato.isEmpty() ? QVariant() : QVariant(f->contato));
        // A copied nature passes the state rule too.
        if (texto("NATUREZA_OPERACAO").isEmpty() && !f->natureza.isEmpty() &&
            !devolucao::RecusaNatureza(*trquery1, EmpresaAtual, codigo.toInt(), f->natureza, estadoEmpresa_))
            query1->field(QStringLiteral("NATUREZA_OPERACAO")).setValue(f->natureza);
    }
    // The values were set in the record and not in the editors, so the bound fields have to be
    // loaded again to show them.
    dsquery->reload();
    emit dsquery->rowLoaded();
}

// Tests what stands in the editor against the supplier of the record. An empty nature is accepted,
// and a refused one is explained and set to null.
void Tfrmmov_solicitacao_devolucao::aplicarNatureza()
{
    const QString natureza = edtnatureza->codeEdit()->text().trimmed().toUpper();
    if (natureza.isEmpty())
        return;
    trquery1->ensureActive();
    if (const auto recusa = devolucao::RecusaNatureza(*trquery1, EmpresaAtual, inteiro("FORNECEDOR"), natureza, estadoEmpresa_)) {
        MensagemAtencao(*recusa);
        if (!query1->isEditing())
            query1->edit();
        query1->field(QStringLiteral("NATUREZA_OPERACAO")).setNull();
        dsquery->reload();
        emit dsquery->rowLoaded();
    }
}

// The last check before the header is written. It stops at the first problem, puts the cursor on
// the field concerned and returns false.
bool Tfrmmov_solicitacao_devolucao::verificarCampos()
{
    // The tests below read the record, so text still sitting in the editors has to be moved there
    // first.
    dsquery->storeAll();
    if (CampoTextoObrigatorio(texto("FORNECEDOR"), QStringLiteral("Fornecedor da Solicitação"))) {
        FocarNaPagina(edtfornecedor->codeEdit());
        return false;
    }
    if (query1->field(QStringLiteral("EMISSAO")).isNull()) {
        MensagemAtencao(QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."));
        FocarNaPagina(edtdata_emissao);
        return false;
    }
    trquery1->ensureActive();
    // The nature is tested again because the supplier may have changed after it was accepted, and
    // aplicarFornecedor() keeps a nature already there. A blank one is let through whatever the
    // rule answers.
    if (const auto recusa =
            devolucao::RecusaNatureza(*trquery1, EmpresaAtual, inteiro("FORNECEDOR"), texto("NATUREZA_OPERACAO"), estadoEmpresa_);
        recusa && !texto("NATUREZA_OPERACAO").isEmpty()) {
        MensagemAtencao(*recusa);
        FocarNaPagina(edtnatureza->codeEdit());
        return false;
    }
    if (!query1->isEditing())
        query1->edit();
    // Each save records the current user, so the request shows who last stored it and not who
    // created it.
    query1->field(QStringLiteral("USUARIO_SISTEMA")).setInt(UsuarioAtual);
    return true;
}

// Brings the grid, the labels and the defaults in line with the record just loaded, whether stored
// or new.
void Tfrmmov_solicitacao_devolucao::registroCarregado()
{
    const int n = solicitacaoGravada() ? inteiro("NUMERO") : 0;
    // After a line is stored the same request is loaded again, and its rows are left alone so that
    // the grid keeps its place. Any other load, or a different number, opens the lines again; a
    // new request asks for those of number 0.
    if (!aposLinha_ || n != linhasDa_) {
        dbitens->reabrir([n](db::Query& q) {
            q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            q.setInt(QStringLiteral("NUMERO"), n);
        });
        linhasDa_ = n;
    }
    edtstatus->setText(solicitacaoGravada() ? texto("STATUS") : QStringLiteral("Pendente"));
    // The logged-in user is the starting value; a stored request with a user number above 0 shows
    // the name of that user instead.
    QString usuario = NomeUsuario.trimmed();
    if (solicitacaoGravada() && inteiro("USUARIO_SISTEMA") > 0)
        usuario = NomeUsuarioDaEmpresa(*trquery1, EmpresaAtual, inteiro("USUARIO_SISTEMA"));
    lbusuario->setText(QStringLiteral("Usuário: ") + usuario);
    if (!solicitacaoGravada()) {
        if (!query1->isEditing())
            query1->edit();
        // An invalid QTime makes QDateTime use midnight, so the issue date carries no time of day.
        query1->field(QStringLiteral("EMISSAO")).setValue(QDateTime(HojeEstacao(), QTime()));
        query1->field(QStringLiteral("USUARIO_SISTEMA")).setInt(UsuarioAtual);
        dsquery->reload();
        lbfornecedor_dados->clear();
    } else {
        // A stored request shows its supplier's address line as a typed one does.
        trquery1->ensureActive();
        const std::optional<DadosFornecedorDevolucao> f = LerFornecedorDevolucao(*trquery1, inteiro("FORNECEDOR"));
        lbfornecedor_dados->setText(f ? f->linha : QString());
    }
}

// Reads the header again after a line has changed its totals. Number and focus are taken first,
// since the reload replaces the record and can move the cursor.
void Tfrmmov_solicitacao_devolucao::relerCabecalho()
{
    const int n = inteiro("NUMERO");
    QWidget* foco = QApplication::focusWidget();
    relendo_ = true;
    aposLinha_ = true;
    {
        // Drops an open edit so that the load brings the stored row. What the user typed in the
        // header was already stored when the grid was entered. The guard ends with this block and
        // does not cover carregar().
        ui::LoadingGuard guarda(*dsquery);
        if (query1->isEditing())
            query1->cancel();
    }
    carregar(n);
    relendo_ = false;
    aposLinha_ = false;
    // Gives the focus back only if the reload took it, so the user can go on typing in the grid.
    if (foco && QApplication::focusWidget() != foco)
        foco->setFocus(Qt::OtherFocusReason);
}

// Offers to print after a save asked for by button or key. A save made by imprimir() itself is
// left out through relendo_, otherwise the question would come twice. Passing Program as the
// origin keeps imprimir() from storing again.
void Tfrmmov_solicitacao_devolucao::aposGravar(const QVariant& codigo)
{
    const ui::Trigger origem = origemGravacao();
    if ((origem == ui::Trigger::Button || origem == ui::Trigger::Key) && !relendo_) {
        NumeroDocumento = codigo.toInt();
        imprimir(ui::Trigger::Program);
    }
}

QString Tfrmmov_solicitacao_devolucao::referenciaLog(const QVariant& codigo) const
{
    return QStringLiteral("Nr. Solicitação ") + codigo.toString();
}

// Gives the log the supplier's name and code, for example "Fornecedor A ( 12 )".
QString Tfrmmov_solicitacao_devolucao::observacaoLog() const
{
    return edtfornecedor->descriptionText().trimmed() + QStringLiteral(" ( ") + texto("FORNECEDOR") +
           QStringLiteral(" )");
}

// Prints after a confirmation. The number is that of the stored request shown, or NumeroDocumento
// when the screen no longer shows one, as can happen after a save.
void Tfrmmov_solicitacao_devolucao::imprimir(ui::Trigger origem)
{
    if (!Confirmar(QStringLiteral("Desejas Imprimir o Solicitação de Devolução ?")))
        return;
    int n = solicitacaoGravada() ? inteiro("NUMERO") : NumeroDocumento;
    // A click may come with changes not yet stored, so the header is saved first and a refused
    // save ends the printing. relendo_ is set just for that save, to silence aposGravar().
    if (origem == ui::Trigger::Button && query1->isActive()) {
        relendo_ = true;
        const bool gravou = GravarAntesDaGrade(*this);
        relendo_ = false;
        if (!gravou)
            return;
        // Read again because a new request may have received its number in the save above.
        n = inteiro("NUMERO");
    }
    // The global holds the number while the destination is asked and the report runs, and goes
    // back to 0 so that a later print does not pick up this request.
    NumeroDocumento = n;
    PerguntarDestinoRelatorio(false, true, this);
    ImprimirSolicitacaoDevolucao(EmpresaAtual, n, this);
    NumeroDocumento = 0;
}
