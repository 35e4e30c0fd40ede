/*
 * Builds the service order entry screen: a header with customer, dates, supplier and production
 * process above a grid of items. The base class drives loading and saving and calls the overrides
 * here along the way; header values sit in query1, the item being typed in grade->dados, and
 * lookups run on trquery1. Within a row the product proposes the price, the colour leads to the
 * size dialog, and the sizes give QUANTIDADE, which together with VALOR gives TOTAL. The order's
 * totals are read back from its stored header after an item is posted or deleted. Settling and
 * printing need an order number above zero.
 */
#include "production/umov_ordem_servico.h"

#include "frames/grade_detalhe.h"

#include "frames/cadastros.h"
#include "frames/dialogos.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "parties/campos_parte.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "printing/uimprimir_dos_cliente.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "services/repeticao.h"
#include "stock/campos_estoque.h"
#include "stock/telas_estoque.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString tituloOrdemServico = QStringLiteral("Ordem de Serviço...");

// Evaluated as an argument of the base-class constructor, before the screen's own members exist,
// so it is a free function that relies on constants and global services alone.
DeclaracaoCadastro declaracaoOrdemServico()
{
    AbrirParametrosEmpresa();
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("ORDEM_SERVICO");
    d.chave = QStringLiteral("NUMERO");
    // No column serves as the order's description, and the text search on descriptions is switched
    // off below to match.
    d.descricao.clear();
    d.campos = {QStringLiteral("EMISSAO"),          QStringLiteral("FORNECEDOR"),
                QStringLiteral("CLIENTE"),          QStringLiteral("PROCESSO_PRODUCAO"),
                QStringLiteral("PREVISAO_ENTREGA"), QStringLiteral("NUMERO_LOTE_FABRICACAO"),
                QStringLiteral("OBSERVACAO"),       QStringLiteral("STATUS")};
    // The status moves by "Baixar"/"Reabrir" only: a new order is inserted
    // "Pendente" with its row, and no save writes it again. The totals follow
    // the items (read apart: an item's save changes them under the header).
    d.camposSomenteInclusao = {QStringLiteral("STATUS")};
    d.commitRetaining = true;
    d.abreComConsulta = false;
    d.novoRegistroSomentePeloBotao = true;
    d.legendaLimpar = QStringLiteral("Limpar");
    d.rotuloCodigoObrigatorio = QStringLiteral("Número");
    d.textoPesquisaDescricao = false;
    d.modoPesquisa = QStringLiteral("s");
    // The same starting status is written by valoresPadrao. Both must agree, because the status
    // goes to the table with the insertion and not with later saves.
    d.padroes = {{QStringLiteral("STATUS"), StatusOrdemServicoPendente}};
    // %1 takes the number that was already in use and %2 the one the order was stored under, so a
    // rewording must keep both marks in these roles.
    d.mensagemCodigoEmUso =
        QStringLiteral("O número %1 já estava em uso. A ordem de serviço foi gravada com o número %2.");
    return d;
}

// Formats a quantity or amount the Brazilian way with three decimals: 1234.5 becomes "1.234,500"
// and zero becomes "0,000".
QString textoTres(double v)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 3);
}

// Gives the column that holds size n, counted from 1 and padded to two digits: 1 gives
// QUANTIDADE_TAMANHO_GRADE_01 and 12 gives QUANTIDADE_TAMANHO_GRADE_12.
QString colunaTamanho(int n)
{
    return QStringLiteral("QUANTIDADE_TAMANHO_GRADE_%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// The order of the steps matters: the header fields are added first, montar() follows, the setters
// go onto the row data, and montarGrade() builds the grid. The hooks on RxDBGrid1, the totals
// strip and the buttons come last because they refer to widgets made by then.
Tfrmmov_ordem_servico::Tfrmmov_ordem_servico(QWidget* parent)
    : TfrmMovimentoBase(QStringLiteral("frmmov_ordem_servico"), tituloOrdemServico, declaracaoOrdemServico(),
                        DeclaracaoItensOrdemServico(ParametroAtivo(QStringLiteral("UTILIZA_REFERENCIA"))), parent)
{
    setObjectName(QStringLiteral("frmmov_ordem_servico"));
    // Reads the same parameter that chose the item declaration above. It decides the code column's
    // caption and whether typed text is looked up as a reference or as a code, so the two readings
    // must agree.
    porReferencia_ = ParametroAtivo(QStringLiteral("UTILIZA_REFERENCIA"));
    lbCadastro->setText(QStringLiteral("Número"));
    edtCadastro->setObjectName(QStringLiteral("edtnumero"));
    edtCadastro->setMaxLength(8);

    edtstatus = new QLabel(this);
    edtstatus->setObjectName(QStringLiteral("edtstatus"));
    edtstatus->setStyleSheet(QStringLiteral("font-weight: bold; font-style: italic; text-decoration: underline;"));
    linhaCodigo()->addStretch(1);
    linhaCodigo()->addWidget(edtstatus);

    CampoReferencia cliente;
    cliente.cadastro = cadastros::cliente();
    cliente.coluna = QStringLiteral("CLIENTE");
    cliente.rotulo = QStringLiteral("Cliente");
    // Address, documents and telephone are not columns of the order, so they are fetched afresh
    // once the customer field has been read.
    cliente.aposLer = [this](const QVariant&) { mostrarCliente(); };
    edtcliente = adicionarReferencia(cliente);
    exigirValor(edtcliente, QStringLiteral("Cliente da ordem de serviço"), QStringLiteral("CLIENTE"));

    edtdata_emissao = adicionarTexto(QStringLiteral("Data Emissão"), QStringLiteral("EMISSAO"));
    edtdata_emissao->setObjectName(QStringLiteral("edtdata_emissao"));
    edtdata_emissao->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    edtdata_emissao->setMaximumWidth(90);
    DataDeHojeAoEntrar(*this, edtdata_emissao, QStringLiteral("EMISSAO"));
    exigirData(edtdata_emissao, QStringLiteral("EMISSAO"),
               QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."));
    edtprevisao_entrega = adicionarTexto(QStringLiteral("Previsão Entrega"), QStringLiteral("PREVISAO_ENTREGA"));
    edtprevisao_entrega->setObjectName(QStringLiteral("edtprevisao_entrega"));
    edtprevisao_entrega->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    edtprevisao_entrega->setMaximumWidth(90);
    exigirData(edtprevisao_entrega, QStringLiteral("PREVISAO_ENTREGA"),
               QStringLiteral("Data da Previsão de Entrega não Informada ou Inválida. Verifique..."));
    juntarNaLinha(edtdata_emissao, edtprevisao_entrega);
    edtnumero_lote_fabricacao =
        adicionarTexto(QStringLiteral("N° Lote Fabricação"), QStringLiteral("NUMERO_LOTE_FABRICACAO"));
    edtnumero_lote_fabricacao->setObjectName(QStringLiteral("edtnumero_lote_fabricacao"));
    edtnumero_lote_fabricacao->setMaxLength(9);
    edtnumero_lote_fabricacao->setMaximumWidth(90);
    // Joins a field that already stands beside the emission date, so the three end up on one line.
    juntarNaLinha(edtprevisao_entrega, edtnumero_lote_fabricacao);

    // The customer's data, shown only.
    const auto somenteLeitura = [this](const char* nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        // A read-only QLineEdit would still take the focus. With NoFocus, neither Tab nor a mouse
        // click stops in these boxes.
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    edtendereco = somenteLeitura("edtendereco");
    adicionarCampo(QStringLiteral("Endereço"), edtendereco);
    edtcnpj_cpf = somenteLeitura("edtcnpj_cpf");
    edtcnpj_cpf->setMaximumWidth(150);
    adicionarCampo(QStringLiteral("CNPJ / CPF"), edtcnpj_cpf);
    edtie_rg = somenteLeitura("edtie_rg");
    edtie_rg->setMaximumWidth(150);
    adicionarCampo(QStringLiteral("Insc.Estadual / RG"), edtie_rg);
    juntarNaLinha(edtcnpj_cpf, edtie_rg);
    edtfone_01 = somenteLeitura("edtfone_01");
    edtfone_01->setMaximumWidth(130);
    adicionarCampo(QStringLiteral("Fone"), edtfone_01);
    juntarNaLinha(edtie_rg, edtfone_01);

    // The supplier is entered here: the settlement lists orders by it.
    CampoReferencia fornecedor;
    fornecedor.cadastro = cadastros::fornecedor();
    fornecedor.coluna = QStringLiteral("FORNECEDOR");
    fornecedor.rotulo = QStringLiteral("Fornecedor");
    edtfornecedor = adicionarReferencia(fornecedor);

    CampoReferencia processo;
    processo.cadastro = cadastros::processoProducao();
    processo.coluna = QStringLiteral("PROCESSO_PRODUCAO");
    processo.rotulo = QStringLiteral("Processo");
    edtprocesso_producao = adicionarReferencia(processo);
    // The rule for this field and the supplier is enforced in verificarCampos, which asks for a
    // code above zero in both.
    marcarObrigatorio(edtprocesso_producao);
    marcarObrigatorio(edtfornecedor);

    meobservacao = adicionarMemo(QStringLiteral("Observações"), QStringLiteral("OBSERVACAO"));
    meobservacao->setObjectName(QStringLiteral("meobservacao"));
    meobservacao->setCharCase(ui::CharCase::Upper);
    meobservacao->setMaximumHeight(44);

    montar();

    // The name comes from the item declaration, so it follows the reference or code mode. The
    // setter, the search hook and the price proposal below all use this variable instead of a
    // fixed column name.
    const QString codigo = movimento().colunaCodigo;
    // Code, colour and price are the columns with a setter below. The descriptions follow from
    // those setters, QUANTIDADE from the sizes in informarGrade, and TOTAL from
    // recalcularTotalLinha.
    const QList<ui::ColumnSpec> colunas{
        {codigo, porReferencia_ ? QStringLiteral("Referência") : QStringLiteral("Produto"), 90, {}, {}, {}, {}, false,
         ui::CharCase::Upper},
        {QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("Descrição do Produto"), 300, {}, {}, {}, {}, true},
        {QStringLiteral("UNIDADE_PRODUTO"), QStringLiteral("UN"), 30, Qt::AlignCenter, {}, {}, {}, true},
        {QStringLiteral("COR"), QStringLiteral("Código"), 60},
        {QStringLiteral("DESCRICAO_COR"), QStringLiteral("Descrição da Cor"), 150, {}, {}, {}, {}, true},
        {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 85, {}, QStringLiteral(",0.000"), {}, {}, true},
        {QStringLiteral("QUANTIDADE_BAIXADA"), QStringLiteral("Baixado"), 85, {}, QStringLiteral(",0.000"), {}, {},
         true},
        {QStringLiteral("VALOR"), QStringLiteral("Valor"), 85, {}, QStringLiteral(",0.000"), QStringLiteral("0.000")},
        {QStringLiteral("TOTAL"), QStringLiteral("Total"), 95, {}, QStringLiteral(",0.000"), {}, {}, true},
    };

    auto& d = grade->dados;
    // Turns the typed text into a product of the current company and lets PreencherItemGrade fill
    // the row through the column names listed in campos. The value returned is read back from the
    // code column after that fill; it is not the text as typed.
    d.setTextSetter(codigo, [this, codigo](db::Field, const QString& t) {
        auto& dados = grade->dados;
        trquery1->ensureActive();
        const ItemIdentificado item = IdentificarItemMovimento(
            *trquery1, EmpresaAtual, porReferencia_ ? ModoIdentificacao::Referencia : ModoIdentificacao::Codigo, t,
            TipoItemExigido::Produto);
        CamposItemGrade campos;
        campos.produto = QStringLiteral("PRODUTO");
        campos.descricao = QStringLiteral("DESCRICAO_PRODUTO");
        campos.unidade = QStringLiteral("UNIDADE_PRODUTO");
        campos.referencia = QStringLiteral("REFERENCIA");
        PreencherItemGrade(dados, item, campos);
        return dados.field(codigo).value();
    });
    // Accepts a colour only when it is found in CORES for the current company. Otherwise it
    // returns null, so an unknown code does not stay in the cell.
    d.setTextSetter(QStringLiteral("COR"), [this](db::Field, const QString& t) -> QVariant {
        auto& dados = grade->dados;
        bool ok = false;
        // The leading zero lets an empty cell parse: "" becomes "0", hence colour 0 and no lookup,
        // while "12" becomes "012" and still gives 12. Text such as "1a" or "-5" fails to convert
        // and is treated as no colour.
        const int cor = (QStringLiteral("0") + t.trimmed()).toInt(&ok);
        QString descricao;
        bool existe = false;
        if (ok && cor > 0) {
            trquery1->ensureActive();
            db::Query q(*trquery1, QStringLiteral("SELECT DESCRICAO FROM CORES WHERE EMPRESA = :E AND CADASTRO = :C"));
            q.setInt(QStringLiteral("E"), EmpresaAtual);
            q.setInt(QStringLiteral("C"), cor);
            q.open();
            existe = !q.isEmpty();
            descricao = existe ? q.field(0).asString().trimmed() : QString();
        }
        // The name changes together with the code. A refused colour clears it, so the previous
        // colour's name cannot stand beside an empty code.
        dados.field(QStringLiteral("DESCRICAO_COR")).setValue(existe ? QVariant(descricao) : QVariant());
        return existe ? QVariant(cor) : QVariant();
    });
    d.setValueSetter(QStringLiteral("VALOR"), [this](db::Field, const db::Typed& t) -> QVariant {
        const QVariant v = t.isNull() ? QVariant() : QVariant(NumeroNaoNegativo(t));
        // Stored on the row before the total is worked out, because recalcularTotalLinha reads
        // VALOR from the row and would otherwise multiply the old price. An emptied cell stays
        // null; it is not turned into zero.
        grade->dados.field(QStringLiteral("VALOR")).setValue(v);
        recalcularTotalLinha();
        return v;
    });
    montarGrade(colunas);
    RxDBGrid1 = grade;
    RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
    for (auto* gancho : {&RxDBGrid1->aposPostar, &RxDBGrid1->aposExcluir}) {
        // The handler already installed is copied before being replaced and runs first, so the
        // totals are read after its work. Assigning a new handler without calling the old one
        // would drop what it does.
        const auto antes = *gancho;
        *gancho = [this, antes](db::RecordSet& r) {
            if (antes)
                antes(r);
            mostrarTotais();
        };
    }
    RxDBGrid1->colunaCodigo(codigo, [this] { return PesquisarProdutoGrade(windowTitle(), false); },
                            CadastroDaColuna(QStringLiteral("Tfrmcad_produto"), tituloOrdemServico));
    RxDBGrid1->colunaCodigo(
        QStringLiteral("COR"),
        [this] {
            PedidoPesquisa p;
            p.indiceNome = QStringLiteral("IDXDESCRICAO_COR");
            p.indiceAlternativo = QStringLiteral("IDXDESCRICAO_COR");
            p.modo = QStringLiteral("n");
            RespostaPesquisa r = PesquisarDaTela(windowTitle(), p, QStringLiteral("Tfrmcons_cores"));
            // An empty text stands for "nothing chosen". It covers both a search that was left and
            // an answer without a positive code.
            return r.escolheu() && r.codigo > 0 ? QString::number(r.codigo) : QString();
        },
        CadastroDaColuna(QStringLiteral("Tfrmcad_cores"), tituloOrdemServico));
    RxDBGrid1->colunaRetorno(QStringLiteral("COR"), codigo);
    RxDBGrid1->colunaRetorno(QStringLiteral("VALOR"), QStringLiteral("COR"));
    RxDBGrid1->destinoSubida = edtprocesso_producao->codeEdit();
    // Leaving the product proposes its service price again; every column
    // leaves the row's total right.
    RxDBGrid1->aoSairColuna = [this, codigo](const QString& campo) {
        if (campo.compare(codigo, Qt::CaseInsensitive) == 0)
            proporPreco();
        recalcularTotalLinha();
        return true;
    };
    // Enter in the colour column: the sizes of a row with a product, then on
    // to the price; a row without one leaves for "Gravar".
    RxDBGrid1->colunaSaida = QStringLiteral("COR");
    RxDBGrid1->saiNoEnter = [this] {
        const db::Field produto = grade->dados.field(QStringLiteral("PRODUTO"));
        if (produto.isNull() || produto.asInt() <= 0)
            return true;
        informarGrade();
        return false;
    };

    // The order's totals below the grid.
    edtquantidade = somenteLeitura("edtquantidade");
    edtquantidade->setAlignment(Qt::AlignRight);
    edtquantidade->setMaximumWidth(130);
    edttotal_ordem = somenteLeitura("edttotal");
    edttotal_ordem->setAlignment(Qt::AlignRight);
    edttotal_ordem->setMaximumWidth(130);
    auto* totais = new QWidget(this);
    auto* lt = new QHBoxLayout(totais);
    lt->setContentsMargins(0, 0, 0, 0);
    lt->addStretch(1);
    lt->addWidget(new QLabel(QStringLiteral("Quantidade"), totais));
    lt->addWidget(edtquantidade);
    lt->addWidget(new QLabel(QStringLiteral("Total"), totais));
    lt->addWidget(edttotal_ordem);
    // Below the grid, taking no spare height.
    if (auto* raiz = qobject_cast<QVBoxLayout*>(layout()))
        raiz->insertWidget(raiz->indexOf(RxDBGrid1) + 1, totais, 0);
    else
        adicionarAbaixoDoFormulario(totais);

    btnbaixar = adicionarBotao(QStringLiteral("Baixar"), QStringLiteral("btnbaixar"), btnGravar);
    connect(btnbaixar, &QPushButton::clicked, this, [this] { btnbaixarClick(); });
    btnimprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"), btnExcluir);
    // The button's own checked flag is dropped and true is passed on purpose: it tells
    // btnimprimirClick to save first, unlike the call from aposGravar.
    connect(btnimprimir, &QPushButton::clicked, this, [this] { btnimprimirClick(true); });
    resize(1040, 680);
}

// Supplies the item rules with a test that compares PRODUTO_GRADE, stamped by informarGrade, with
// the item's product. Sizes entered for product 15 stop counting once the row's product becomes
// 20, until the dialog stamps the row again. The test reads the grid's current row through this,
// so the rules must not outlive the screen.
RegrasItemMovimento Tfrmmov_ordem_servico::regrasItem()
{
    // The sizes on the row are its product's when they were entered for it.
    return RegrasItemOrdemServico([this](const ItemMovimento& item) {
        const db::Field f = grade->dados.field(QStringLiteral("PRODUTO_GRADE"));
        return !f.isNull() && f.asInt() == item.inteiroDe(QStringLiteral("PRODUTO"));
    });
}

// Gives the supplier as "NAME ( 12 )", or an empty text while the header has no supplier code
// above zero. The name comes from the field on screen and the code from the record.
QString Tfrmmov_ordem_servico::observacaoMovimento() const
{
    const db::Field f = query1->field(QStringLiteral("FORNECEDOR"));
    if (f.isNull() || f.asInt() <= 0)
        return {};
    return edtfornecedor->descriptionText() + QStringLiteral(" ( ") + QString::number(f.asInt()) + QStringLiteral(" )");
}

// Fills the record set it is handed, not query1. The emission date starts as the station's current
// day and can still be changed by the user.
void Tfrmmov_ordem_servico::valoresPadrao(db::RecordSet& r)
{
    r.field(QStringLiteral("EMISSAO")).setDate(HojeEstacao());
    r.field(QStringLiteral("STATUS")).setString(StatusOrdemServicoPendente);
}

// The base does its own part first, since the refreshes below read query1 and the document number.
// Without a number above zero the totals show "0,000" and the settle button stays disabled.
void Tfrmmov_ordem_servico::registroCarregado()
{
    TfrmMovimentoBase::registroCarregado();
    mostrarCliente();
    mostrarTotais();
    AtualizarBotaoBaixar();
    // "Baixar" waits for a stored order.
    btnbaixar->setEnabled(numeroDocumento() > 0);
}

// Shows the record's status and derives the button's caption from it. While query1 is closed the
// status is empty and the caption falls back to "Baixar". The text must follow the record, as
// btnbaixarClick picks its direction from the same field.
void Tfrmmov_ordem_servico::AtualizarBotaoBaixar()
{
    const QString status = query1->isActive() ? query1->field(QStringLiteral("STATUS")).asString() : QString();
    edtstatus->setText(status);
    btnbaixar->setText(status == StatusOrdemServicoBaixada ? QStringLiteral("Reabrir") : QStringLiteral("Baixar"));
}

// Adds the process and the supplier to the base's checks. The && stops at the first missing one,
// so the user gets a single message and the focus lands in that field's code box. A stored zero
// counts as missing, just like null.
bool Tfrmmov_ordem_servico::verificarCampos()
{
    if (!TfrmMovimentoBase::verificarCampos())
        return false;
    const auto exigir = [this](ui::DataCodeEdit* campo, const QString& coluna, const QString& rotulo) {
        const db::Field f = query1->field(coluna);
        if (!f.isNull() && f.asInt() > 0)
            return true;
        CampoTextoObrigatorio(QString(), rotulo);
        focar(campo->codeEdit());
        return false;
    };
    return exigir(edtprocesso_producao, QStringLiteral("PROCESSO_PRODUCAO"), QStringLiteral("Processo de Produção")) &&
           exigir(edtfornecedor, QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor da ordem de serviço"));
}

// Refuses to delete an order that already has payable titles. An order without a number has
// nothing stored to look up, so it passes without a query.
bool Tfrmmov_ordem_servico::podeExcluir()
{
    const int numero = numeroDocumento();
    if (numero <= 0)
        return true;
    trquery1->ensureActive();
    if (TitulosOrdemServico(*trquery1, EmpresaAtual, numero) > 0) {
        MensagemAtencao(MensagemTitulosOrdemServicoExclusao);
        return false;
    }
    return true;
}

void Tfrmmov_ordem_servico::aposGravar(const QVariant& codigo)
{
    // "Gravar" itself (its button or F10) prints the order before the next
    // one starts; the save made on the way into the items does not.
    if (origemGravacao() == ui::Trigger::Button || origemGravacao() == ui::Trigger::Key) {
        // btnimprimirClick(false) saves nothing and takes its number from here. The key handed
        // over by the save is used because the order may have been stored under another number
        // than the one first shown.
        NumeroDocumento = codigo.toInt();
        btnimprimirClick(false);
    }
}

// The four texts start empty and are written to the boxes in every case, so a missing or unknown
// customer clears the data of the one shown before.
void Tfrmmov_ordem_servico::mostrarCliente()
{
    const db::Field f = query1->isActive() ? query1->field(QStringLiteral("CLIENTE")) : db::Field();
    QString endereco, cnpj, ie, fone;
    if (query1->isActive() && !f.isNull() && f.asInt() > 0) {
        trquery1->ensureActive();
        // The LEFT JOIN keeps a customer whose city is not registered. Columns are read by
        // position further down, so changing this list means changing those indexes too.
        db::Query q(*trquery1,
                    QStringLiteral("SELECT C.ENDERECO, C.BAIRRO, CI.NOME, CI.ESTADO, C.CNPJ_CPF, C.IE_RG, C.FONE "
                                   "FROM CLIENTE C LEFT JOIN CIDADE CI ON CI.CADASTRO = C.CODIGO_CIDADE "
                                   "WHERE C.EMPRESA = :E AND C.CADASTRO = :C"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("C"), f.asInt());
        q.open();
        if (!q.isEmpty()) {
            // Columns 0 to 3 make up one line, for example "RUA A - CENTRO - SANTOS - SP".
            QStringList partes;
            for (int i = 0; i < 4; ++i)
                partes << q.field(i).asString().trimmed();
            endereco = partes.join(QStringLiteral(" - "));
            cnpj = q.field(4).asString().trimmed();
            ie = q.field(5).asString().trimmed();
            fone = q.field(6).asString().trimmed();
        }
    }
    edtendereco->setText(endereco);
    edtcnpj_cpf->setText(cnpj);
    edtie_rg->setText(ie);
    edtfone_01->setText(fone);
}

// Reads the totals from the stored header instead of adding up the grid, so a row still being
// typed does not count until it is posted. Without a number or a matching row both boxes show
// zero.
void Tfrmmov_ordem_servico::mostrarTotais()
{
    double quantidade = 0, total = 0;
    const int numero = numeroDocumento();
    if (numero > 0) {
        trquery1->ensureActive();
        db::Query q(*trquery1, QStringLiteral("SELECT QUANTIDADE, TOTAL FROM ORDEM_SERVICO WHERE EMPRESA = :E AND "
                                              "NUMERO = :N"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("N"), numero);
        q.open();
        if (!q.isEmpty()) {
            quantidade = q.field(0).asDouble();
            total = q.field(1).asDouble();
        }
    }
    edtquantidade->setText(textoTres(quantidade));
    edttotal_ordem->setText(textoTres(total));
}

// Called when the cursor leaves the code column. It replaces the price on the row, even a typed
// one, with the product's service price for the process in the header. Rows without a product are
// left alone.
void Tfrmmov_ordem_servico::proporPreco()
{
    auto& d = grade->dados;
    // An empty grid normally has no row to fill, but a first row being typed does count: the set
    // is then empty and in editing at once.
    if (!d.isActive() || (d.isEmpty() && !d.isEditing()))
        return;
    const db::Field produto = d.field(QStringLiteral("PRODUTO"));
    if (produto.isNull() || produto.asInt() <= 0)
        return;
    const db::Field processo = query1->field(QStringLiteral("PROCESSO_PRODUCAO"));
    trquery1->ensureActive();
    const double preco =
        PrecoServicoProduto(*trquery1, EmpresaAtual, processo.asInt(), produto.asInt());
    if (!d.isEditing())
        d.edit();
    // The row's total is left to aoSairColuna, which calls recalcularTotalLinha right after this
    // method.
    d.field(QStringLiteral("VALOR")).setDouble(preco);
}

// Works only on a row already being edited. It runs whenever a column is left, so starting an edit
// here would turn merely moving through the grid into a change to save.
void Tfrmmov_ordem_servico::recalcularTotalLinha()
{
    auto& d = grade->dados;
    if (!d.isActive() || !d.isEditing())
        return;
    const double total = TotalItemOrdemServico(d.field(QStringLiteral("VALOR")).asDouble(),
                                               d.field(QStringLiteral("QUANTIDADE")).asDouble());
    d.field(QStringLiteral("TOTAL")).setDouble(total);
}

// Asks for the quantity of each size and writes them, their product and the resulting quantity and
// total to the row. The optional answer stays empty both when the dialog is left and when no
// dialog is installed, and the two cases are then handled alike.
void Tfrmmov_ordem_servico::informarGrade()
{
    auto& d = grade->dados;
    const db::Field produto = d.field(QStringLiteral("PRODUTO"));
    if (!d.isActive() || produto.isNull() || produto.asInt() <= 0)
        return;
    PedidoGradeOrdemServico p;
    p.numero = numeroDocumento();
    p.seq = d.field(QStringLiteral("SEQ")).asInt();
    p.produto = produto.asInt();
    trquery1->ensureActive();
    db::Query g(*trquery1, QStringLiteral("SELECT GRADE_PRODUTO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C"));
    g.setInt(QStringLiteral("E"), EmpresaAtual);
    g.setInt(QStringLiteral("C"), p.produto);
    g.open();
    // A product that is not found or has no size grid is passed on as 0.
    p.gradeProduto = g.isEmpty() || g.field(0).isNull() ? 0 : g.field(0).asInt();
    p.referencia = d.field(QStringLiteral("REFERENCIA")).asString();
    p.descricaoProduto = d.field(QStringLiteral("DESCRICAO_PRODUTO")).asString();
    p.descricaoCor = d.field(QStringLiteral("DESCRICAO_COR")).asString();
    std::optional<RespostaGradeOrdemServico> r;
    if (AbrirGradeOrdemServico) {
        // Limited to this block, so the object is destroyed as soon as the dialog has returned,
        // before the row is changed.
        RestaurarTelaAtiva restaurar{windowTitle()};
        r = AbrirGradeOrdemServico(this, p);
    } else {
        MensagemAtencao(QStringLiteral("Grade do Produto não disponível nesta versão do sistema."));
    }
    const db::Field last = d.field(QStringLiteral("LAST_PRODUTO"));
    // Decides what leaving the dialog means. With LAST_PRODUTO 15 and PRODUTO 20, the sizes on the
    // row belong to the old product and are zeroed below. With 15 in both, or no earlier product,
    // the method returns and the row keeps its sizes.
    const bool trocado = !last.isNull() && last.asInt() > 0 && last.asInt() != p.produto;
    if (!r && !trocado)
        return;
    if (!d.isEditing())
        d.edit();
    // The sizes now belong to this product (zeros when the dialog was left).
    d.field(QStringLiteral("PRODUTO_GRADE")).setInt(p.produto);
    QuantidadesOrdemServico q{};
    for (int n = 1; n <= TamanhosOrdemServico; ++n) {
        // Sizes count from 1 in the column names and from 0 in the arrays, so size 1 goes from
        // index 0 to column 01. Rounding happens before storing, and the same rounded numbers feed
        // QUANTIDADE, which therefore agrees with the columns.
        q[n - 1] = r ? os::roundHalfAway(r->quantidades[n - 1], 3) : 0.0;
        d.field(colunaTamanho(n)).setDouble(q[n - 1]);
    }
    // Must precede the recalculation, which reads QUANTIDADE from the row.
    d.field(QStringLiteral("QUANTIDADE")).setDouble(QuantidadeItemOrdemServico(q));
    recalcularTotalLinha();
}

// Moves a stored order between pending and settled, in the direction given by the status on
// screen. Refusing the question changes nothing in the table.
void Tfrmmov_ordem_servico::btnbaixarClick()
{
    const int numero = numeroDocumento();
    if (numero <= 0) {
        MensagemAtencao(MensagemOrdemServicoInexistente);
        return;
    }
    const bool pendente = query1->field(QStringLiteral("STATUS")).asString() == StatusOrdemServicoPendente;
    if (!Confirmar(pendente ? QStringLiteral("Desejas Baixar a Ordem de Serviço?")
                            : QStringLiteral("Desejas Reabrir a Ordem de Serviço?"))) {
        AtualizarBotaoBaixar();
        return;
    }
    // Drops a row still being typed, since the order is reloaded at the end. This waits for the
    // confirmation, so answering no does not cost the user that row.
    grade->cancelar();
    bool alterado = false;
    try {
        trquery1->ensureActive();
        // Both the status seen on screen and the new one are passed, so the change depends on the
        // order still being as the user saw it. For a pending order the pair is pending, settled;
        // for a reopening it is the reverse.
        alterado = AlterarStatusOrdemServico(*trquery1, EmpresaAtual, numero,
                                             pendente ? StatusOrdemServicoPendente : StatusOrdemServicoBaixada,
                                             pendente ? StatusOrdemServicoBaixada : StatusOrdemServicoPendente);
        // A retaining commit makes the change permanent but keeps the transaction context open,
        // and the other lookups of this screen share trquery1.
        trquery1->commitRetaining();
    } catch (const ErroRegistroEmUso& e) {
        trquery1->rollbackRetaining();
        MensagemAtencao(e.mensagem());
    }
    if (!alterado)
        MensagemAtencao(QStringLiteral("A Ordem de Serviço foi alterada por outro usuário. Verifique..."));
    // Reloads whatever the outcome, so status, caption and totals show what is stored now.
    carregar(numero);
}

// Called in two ways: true from the button, which saves first and takes the number on screen, and
// false from aposGravar, which has already set NumeroDocumento. Without a number above zero
// nothing is printed.
void Tfrmmov_ordem_servico::btnimprimirClick(bool clicado)
{
    if (clicado) {
        // A save refused prints nothing, not the stored order for the one shown.
        if (!GravarAntesDaGrade(*this) || numeroDocumento() <= 0)
            return;
        NumeroDocumento = numeroDocumento();
    }
    if (NumeroDocumento <= 0)
        return;
    {
        // Has a block of its own, so this object is gone before the next one is created for the
        // printing itself. An answer of 0 means no destination was chosen and ends the method.
        RestaurarTelaAtiva restaurar{windowTitle()};
        if (EscolherDestinoImpressao() == 0)
            return;
    }
    RestaurarTelaAtiva restaurar{windowTitle()};
    // The hub is not shown here: its click handler is called directly, and the order travels in
    // NumeroDocumento, as no argument carries it.
    Tfrmimprimir_dos_cliente hub(this);
    hub.btnordem_servicoClick();
}
