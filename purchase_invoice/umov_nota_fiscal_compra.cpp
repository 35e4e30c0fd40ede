#include "purchase_invoice/umov_nota_fiscal_compra.h"

#include "frames/imagem_conferencia_item.h"
#include "purchase_invoice/documento_entrada.h"
#include "services/erros.h"

#include "frames/cadastros.h"
#include "frames/dialogos.h"
#include "frames/formularios.h"
#include "frames/grade_detalhe.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/rotulo_link.h"
#include "frames/usenha.h"
#include "parties/campos_parte.h"
#include "treasury/baixa_pagar.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "services/lancamento_estoque.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/table_model.h"
#include "purchase_invoice/campos_entrada.h"
#include "purchase_invoice/detalhes_entrada.h"
#include "purchase_invoice/editor_itens_entrada.h"
#include "purchase_invoice/exclusao_nota_compra.h"
#include "purchase_invoice/itens_entrada.h"
#include "purchase_invoice/pedidos_entrada.h"
#include "purchase_invoice/ucons_nota_fiscal_compra_pedidos_pendentes.h"
#include "services/repeticao.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/inscricao_estadual.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "taxes/leitura_icms.h"

#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString TelaNotaCompra = QStringLiteral("frmmov_nota_fiscal_compra");

// What the save writes: every column of the header but those the database
// or other screens keep (the status, the checking flag, the running items
// total, the supplier's name and the imported XML).
const QStringList ColunasGravadas = {
    "FORNECEDOR", "CNPJ_CPF_FORNECEDOR", "NOTA", "SERIE", "SUBSERIE", "EMISSAO", "RECEBIMENTO", "NATUREZA",
    "TIPO_NOTA_FISCAL", "MODELO_DOCUMENTO_FISCAL", "SITUACAO_DOCUMENTO_FISCAL", "IDENTIFICACAO_XML", "CHAVE_ACESSO",
    "USUARIO_SISTEMA", "ENTRADA_OPERACIONAL", "SEGMENTACAO", "TOTAL_PRODUTO", "TOTAL", "VALOR_DESCONTO",
    "VALOR_DESCONTO_PRODUTO", "VALOR_FRETE", "VALOR_DESPESA", "VALOR_CONHEC_FRETE", "BASE_IPI", "VALOR_IPI",
    "ALIQUOTA_ICMS", "BASE_ICMS", "VALOR_ICMS", "BASE_SUBSTITUICAO", "VALOR_SUBSTITUICAO", "BASE_PIS", "VALOR_PIS",
    "BASE_COFINS", "VALOR_COFINS", "VALOR_NAO_TRIBUTADO", "VALOR_REDUCAO_ICMS", "PERCENTUAL_REDUCAO_ICMS",
    "TRIBUTO_ICMS", "PERC_APROV_CREDITO_ICMS", "USA_IPI_BASE_ICMS", "VALOR_IRRF", "PLANO_CONTAS", "CENTRO_CUSTO",
    "SITUACAO_TITULO", "INDICADOR_FORMA_PAGAMENTO", "MODALIDADE_FRETE", "TIPO_FRETE", "TRANSPORTADORA",
    "OBSERVACAO_LANCAMENTO_FISCAL", "OBSERVACAO", "DESCRICAO_SERVICO", "NUMERO_FATURA",
    "TIPO_NOTA_FISCAL_REFERENCIADA", "TOTAL_PRODUTO_INF", "TOTAL_NOTA_INF", "NUMERO_CONHEC_FRETE",
    "BASE_CONHEC_FRETE", "VALOR_ICMS_CONHEC_FRETE", "ALIQUOTA_ICMS_CONHEC_FRETE", "CNPJ_CPF_TRANSPORTADORA",
    "TIPO_NOTA_CONHECIMENTO_FRETE", "SERIE_NOTA_FISCAL_SAIDA", "NUMERO_NOTA_FISCAL_SAIDA",
    "SERIE_NOTA_FISCAL_ENTRADA", "NUMERO_NOTA_FISCAL_ENTRADA", "CNPJ_FORNECEDOR_NOTA_ENTRADA",
    "NUMERO_LANCAMENTO_NOTA_ENTRADA", "STATUS_CONHECIMENTO_FRETE", "NUMERO_CONHECIMENTO_FRETE", "CIDADE_INICIO_CTE",
    "NOME_CIDADE_INICIO_CTE", "ESTADO_INICIO_CTE", "CIDADE_FIM_CTE", "NOME_CIDADE_FIM_CTE", "ESTADO_FIM_CTE"};

// somenteFornecedor: the supplier the stepping keys stay within (0: all).
DeclaracaoCadastro declaracaoNotaCompra(std::function<int()> somenteFornecedor)
{
    DeclaracaoCadastro d;
    d.condicaoPassos = QStringLiteral("CAST(:FORNECEDOR_PASSOS AS INTEGER) <= 0 OR FORNECEDOR = :FORNECEDOR_PASSOS");
    d.vincularPassos = [somenteFornecedor](db::Query& q) {
        q.setInt(QStringLiteral("FORNECEDOR_PASSOS"), somenteFornecedor());
    };
    d.tabela = QStringLiteral("ENTRADA");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("NOME_FORNECEDOR");
    d.campos = ColunasGravadas;
    d.camposLeitura = {QStringLiteral("STATUS"), QStringLiteral("NOTA_FISCAL_CONFERIDA"),
                       QStringLiteral("TOTAL_PRODUTO_LANCADO"), QStringLiteral("NOME_FORNECEDOR")};
    d.classeConsulta = QStringLiteral("Tfrmcons_nota_fiscal_compra");
    d.indiceNome = QStringLiteral("IDXEMISSAO_ENTRADA");
    d.modoPesquisa = QStringLiteral("s");
    d.textoPesquisaDescricao = false;
    d.abreComConsulta = false;
    d.commitRetaining = true;
    // Saved on the way into its detail grids, the entry stays on the screen.
    d.novoRegistroSomentePeloBotao = true;
    d.mensagemCodigoEmUso = QStringLiteral("Registros Duplicados. O Registro está sendo utilizado por outro usuário. "
                                           "Verifique...\rO Lançamento %1 foi gravado com o número %2.");
    return d;
}

// The header's plain coded fields: the code column, its caption, the table
// it names and how its lookup is opened.
struct CampoCodificado {
    CadastroCodigo (*cadastro)();
    const char* coluna;
    const char* rotulo;
    bool zeroValido;            // 0 is a code of the table (-1 answers none)
    bool textoPesquisaDescricao; // the lookup starts from the description shown
};

CampoReferencia referencia(const CampoCodificado& c)
{
    CampoReferencia r;
    r.cadastro = c.cadastro();
    r.coluna = QString::fromLatin1(c.coluna);
    r.rotulo = QString::fromUtf8(c.rotulo);
    r.zeroValido = c.zeroValido;
    r.textoPesquisaDescricao = c.textoPesquisaDescricao;
    return r;
}

} // namespace

Tfrmmov_nota_fiscal_compra::Tfrmmov_nota_fiscal_compra(QWidget* parent)
    : TfrmCadastroBase(TelaNotaCompra, QStringLiteral("Lançamento da Nota Fiscal de Entrada..."),
                       // Opened read-only on one supplier's entry: steps stay among that supplier's.
                       declaracaoNotaCompra([this] { return !Editavel && FornecedorAtual > 0 ? FornecedorAtual : 0; }),
                       parent)
{
    Hoje = AgoraEstacao().date();
    edtnumero = edtCadastro;
    edtnumero->setObjectName(QStringLiteral("edtnumero"));
    lbCadastro->setText(QStringLiteral("Lançamento"));
    edtstatus = new QLabel(this);
    edtstatus->setObjectName(QStringLiteral("edtstatus"));
    edtstatus->setStyleSheet(QStringLiteral("font-weight: bold; font-style: italic"));
    lbusuario = new QLabel(this);
    lbusuario->setObjectName(QStringLiteral("lbusuario"));
    linhaCodigo()->addStretch(1);
    linhaCodigo()->addWidget(edtstatus);
    linhaCodigo()->addSpacing(20);
    linhaCodigo()->addWidget(lbusuario);

    rgtipo_nota_fiscal = new ui::DataRadioGroup(QStringLiteral(" Tipo da Nota Fiscal "), this);
    rgtipo_nota_fiscal->setObjectName(QStringLiteral("rgtipo_nota_fiscal"));
    rgtipo_nota_fiscal->setTextItems(nota_compra::Tipos());
    rgtipo_nota_fiscal->bind(dsquery, QStringLiteral("TIPO_NOTA_FISCAL"));
    // The six kinds side by side.
    delete rgtipo_nota_fiscal->layout();
    auto* tipos = new QHBoxLayout(rgtipo_nota_fiscal);
    for (int i = 0; i < rgtipo_nota_fiscal->count(); ++i)
        tipos->addWidget(rgtipo_nota_fiscal->button(i));
    tipos->addStretch(1);
    formulario()->addRow(rgtipo_nota_fiscal);

    pgcnota_fiscal = new QTabWidget(this);
    pgcnota_fiscal->setObjectName(QStringLiteral("pgcnota_fiscal"));
    auto* nota = new QWidget;
    auto* vencimentos = new QWidget;
    tscentro_custo = new QWidget;
    tsitens = new QWidget;
    tsnota_referenciada = new QWidget;
    tsadicionais = new QWidget;
    auto* itens = tsitens;
    pgcnota_fiscal->addTab(nota, QStringLiteral(" Nota Fiscal "));
    pgcnota_fiscal->addTab(vencimentos, QStringLiteral(" Vencimentos "));
    pgcnota_fiscal->addTab(tscentro_custo, QStringLiteral(" Centros de Custo "));
    pgcnota_fiscal->addTab(tsitens, QStringLiteral(" Itens da Nota Fiscal "));
    pgcnota_fiscal->addTab(tsnota_referenciada, QStringLiteral(" Nota Fiscal Referênciada "));
    pgcnota_fiscal->addTab(tsadicionais, QStringLiteral(" Dados Adicionais "));
    tspedido_compra = new QWidget;
    pgcnota_fiscal->addTab(tspedido_compra, QStringLiteral("Pedido de Compra"));
    pgcnota_fiscal->setTabVisible(pgcnota_fiscal->indexOf(tscentro_custo),
                                  ParsisEmpresaAtual().USA_CENTRO_CUSTO_MULTIPLO());
    adicionarAbaixoDoFormulario(pgcnota_fiscal);
    montarCabecalho(nota);
    montarGruposTipo();
    montarAdicionais(tsadicionais);
    adicionarEm(nullptr);

    montarVencimentos(vencimentos);
    dbitens = montarGrade(itens, qritens_,
                          QStringLiteral("SELECT SEQ, MATERIA_PRIMA, DESCRICAO, UNIDADE, QUANTIDADE_COMPRA, VALOR, "
                                         "TOTAL, ICMS, IPI, NUMERO_PEDIDO, CASE WHEN ITEM_CONFERIDO = '2' THEN "
                                         "'Conferido' ELSE 'Pendente' END STATUS FROM IT_ENTRADA WHERE EMPRESA = "
                                         ":EMPRESA AND NUMERO = :NUMERO ORDER BY SEQ"),
                          {{"SEQ", "Seq."},
                           {"MATERIA_PRIMA", "Código"},
                           {"DESCRICAO", "Descrição do Material"},
                           {"UNIDADE", "UN"},
                           {"QUANTIDADE_COMPRA", "Quantidade"},
                           {"VALOR", "Valor"},
                           {"TOTAL", "Total"},
                           {"ICMS", "Icms"},
                           {"IPI", "Ipi"},
                           {"NUMERO_PEDIDO", "Nº Pedido"},
                           {"STATUS", " "}});
    // The checking state as an image: a tick once the item is checked.
    dbitens->setItemDelegateForColumn(10, new ImagemConferenciaItem(dbitens));
    dbitens->setColumnWidth(10, 26);
    dbitens->setColumnWidth(0, 45);
    dbitens->setColumnWidth(3, 45);
    lbtotal_produto_lancado = new QLabel(itens);
    lbtotal_produto_lancado->setObjectName(QStringLiteral("lbtotal_produto_lancado"));
    lbtotal_produto_lancado->setAlignment(Qt::AlignRight);
    itens->layout()->addWidget(lbtotal_produto_lancado);
    // The item editor below the grid, on the row chosen in it.
    EditorItensEntrada::Ligacoes ligacoes{[this] { return inteiro("NUMERO"); }, [this] { return Editavel; },
                                          [this](int) {
                                              // The header's running totals changed with the item: shown
                                              // again, with what was typed in the header kept.
                                              relerMantendoDigitado();
                                              pgcnota_fiscal->setCurrentWidget(tsitens);
                                          },
                                          [this] { return SenhaAdministradorInformada; },
                                          [this](const QString& motivo) { return PedirSenhaAdministrador(motivo); }};
    // A header only typed stays as typed, to be saved first; one another
    // station deleted starts a new entry.
    ligacoes.semCabecalho = [this] {
        if (registroExistente())
            limpar();
        else
            focar(edtcnpj_cpf_fornecedor);
    };
    ligacoes.notaLancada = [this] {
        carregar(inteiro("NUMERO"));
        focar(edtnumero);
    };
    ligacoes.mostrarItem = [this](int seq) {
        for (int r = 0; r < dbitens->model()->rowCount(); ++r)
            if (dbitens->model()->index(r, 0).data().toInt() == seq) {
                dbitens->setCurrentIndex(dbitens->model()->index(r, 1));
                return;
            }
    };
    ligacoes.aposUltimoItem = [this] { aposUltimoItem(); };
    editorItens = new EditorItensEntrada(trquery1->database(), std::move(ligacoes), itens);
    itens->layout()->addWidget(editorItens);
    connect(dbitens->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid())
                    editorItens->carregar(dbitens->model()->index(atual.row(), 0).data().toInt());
            });
    montarReferenciadas(tsnota_referenciada);
    montarRateio(tscentro_custo);
    {
        auto* v = new QVBoxLayout(tspedido_compra);
        dbpedido_compra = new QTableWidget(0, 8, tspedido_compra);
        dbpedido_compra->setObjectName(QStringLiteral("dbpedido_compra"));
        dbpedido_compra->setHorizontalHeaderLabels({QStringLiteral("Seq."), QStringLiteral("Código"),
                                                    QStringLiteral("Descrição do Material"), QStringLiteral("Quantidade"),
                                                    QStringLiteral("Valor"), QStringLiteral("\"xped\""),
                                                    QStringLiteral("\"nitemped\""), QStringLiteral("Mensagem")});
        dbpedido_compra->setEditTriggers(QAbstractItemView::NoEditTriggers);
        dbpedido_compra->setSelectionBehavior(QAbstractItemView::SelectRows);
        dbpedido_compra->verticalHeader()->hide();
        const int larguras[] = {45, 70, 300, 90, 90, 120, 80, 360};
        for (int i = 0; i < 8; ++i)
            dbpedido_compra->setColumnWidth(i, larguras[i]);
        v->addWidget(dbpedido_compra);
        connect(pgcnota_fiscal, &QTabWidget::currentChanged, this, [this](int i) {
            if (pgcnota_fiscal->widget(i) == tspedido_compra)
                ConferirPedidosXml();
        });
    }

    // The label of the purchase-order import, above the tabs: clicked, it
    // does what F12 does. The import stores the entry first: the field being
    // typed in is left before.
    declareAction(QStringLiteral("importar_pedidos"),
                  {[this](ui::Trigger) { ImportarPedidosCompra(); }, nullptr, Qt::Key_F12, false, true});
    lbimportar_pedidos = CriarRotuloLink(QStringLiteral("Importar Pedidos ( F12 )"), QStringLiteral("lbimportar_pedidos"),
                                         this, [this] { runAction(QStringLiteral("importar_pedidos"), ui::Trigger::Button); },
                                         QColor(Qt::blue));
    linhaCodigo()->insertWidget(linhaCodigo()->count() - 3, lbimportar_pedidos);
    importarPedidos = [this] { importarPedidosDoFornecedor(); };
    // A password given for one entry does not serve the next one, however
    // it is shown.
    forgetWithRecord([this] {
        SenhaAdministradorInformada = false;
        LiberadoFreteSupervisor = false;
    });
    // The fields follow the kind chosen.
    connect(rgtipo_nota_fiscal, &ui::DataRadioGroup::changedByUser, this, [this] {
        AplicarTipoNota();
        AplicarModeloTipoNota();
    });

    // The status and the user follow the row shown.
    connect(dsquery, &ui::DataSource::rowLoaded, this, [this] {
        edtstatus->setText(texto("STATUS"));
        documentoCarregado_ = query1->state() == db::DatasetState::Insert ? QString() : documentoDigitado();
    });
    query1->aposEscrever = [this](bool inserindo) {
        // The document checked when typed is looked for again where it is
        // stored: another station may have entered it since.
        if ((inserindo || documentoDigitado() != documentoCarregado_) &&
            EntradaDoDocumentoTravada(*trquery1, EmpresaAtual, inteiro("FORNECEDOR"), inteiro("NOTA"), texto("SERIE"),
                                      inteiro("NUMERO")) > 0)
            throw ErroRecusa(MensagemNotaJaLancada(texto("NOTA"), texto("SERIE"), nomeFornecedor_));
        if (!inserindo) {
            moverVencimentos();
            return;
        }
        // Written once, by the insert: the status, the checking flag and the running items total.
        db::Query q(*trquery1, QStringLiteral("UPDATE ENTRADA SET STATUS = :STATUS, NOTA_FISCAL_CONFERIDA = '1', "
                                              "TOTAL_PRODUTO_LANCADO = 0 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        q.setString(QStringLiteral("STATUS"), nota_compra::Pendente);
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("NUMERO"), inteiro("NUMERO"));
        q.execute();
    };
    montar();
    montarBotoesFechamento();
    montarBotoesXml();
    for (GradeDetalhe* g : {dbvencimentos, dbcentro_custo, dbnota_fiscal_referenciada}) {
        g->destinoSaida = btnGravar;
        g->definirTeclas(keys());
    }
    resize(1340, 720);
}

int Tfrmmov_nota_fiscal_compra::PesquisarFornecedor(const QString& texto)
{
    PedidoPesquisa p;
    p.texto = texto;
    p.modo = QStringLiteral("n");
    p.indiceNome = QStringLiteral("IDXNOME_FORNECEDOR");
    p.indiceAlternativo = QStringLiteral("IDXFANTASIA_FORNECEDOR");
    const RespostaPesquisa r = Pesquisar(p, [this] { AbrirFormulario(QStringLiteral("Tfrmcons_fornecedor"), this, true); });
    TituloTelaAtiva = windowTitle();
    return r.escolheu() && r.codigo > 0 ? r.codigo : 0;
}

void Tfrmmov_nota_fiscal_compra::ImportarPedidosCompra()
{
    if (!Editavel)
        return;
    const QString tipo = rgtipo_nota_fiscal->currentValue();
    if (tipo != nota_compra::Compra && tipo != nota_compra::Despesa) {
        MensagemAtencao(QStringLiteral("Nota Fiscal de %1\rSomente é Possível Importar Produtos do Pedido para Notas "
                                       "Fiscais de Compra ou Despesa")
                            .arg(tipo));
        return;
    }
    if (importarPedidos)
        importarPedidos();
}

void Tfrmmov_nota_fiscal_compra::importarPedidosDoFornecedor()
{
    // The entry is stored first, as by its button; a save that stops leaves
    // the rest undone. The frame may move on to a new row after saving a
    // stored one: the entry is the one shown before, or the one just numbered.
    const int mostrado = inteiro("NUMERO");
    gravar(ui::Trigger::Button);
    // The stored entry's supplier (-1: no such entry).
    const auto fornecedorArmazenado = [this](int n) {
        db::Query q(*trquery1, QStringLiteral("SELECT FORNECEDOR FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = :N"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("N"), n);
        q.open();
        return q.isEmpty() ? -1 : q.field(0).asInt();
    };
    const int numero = fornecedorArmazenado(mostrado) >= 0 ? mostrado : inteiro("NUMERO");
    const int fornecedor = fornecedorArmazenado(numero);
    if (fornecedor < 0)
        return;
    Tfrmcons_nota_fiscal_compra_pedidos_pendentes picker(fornecedor, 0, this);
    const auto escolhas = picker.Escolher();
    if (escolhas && !escolhas->isEmpty()) {
        db::Transaction tr(trquery1->database(), db::readCommittedNoWait());
        try {
            pedidos_entrada::ImportarPedidosEntrada(tr, EmpresaAtual, numero, *escolhas,
                                                    itens_entrada::ParametrosItemEntrada::daEmpresaAtual());
            tr.commit();
        } catch (const itens_entrada::ErroItemEntrada& e) {
            tr.rollback();
            MensagemAtencao(e.mensagem());
        } catch (const ErroRegistroEmUso& e) {
            tr.rollback();
            MensagemAtencao(e.mensagem());
        } catch (...) {
            if (tr.isActive())
                tr.rollback();
            throw;
        }
    }
    carregar(numero);
    pgcnota_fiscal->setCurrentWidget(tsitens);
    editorItens->edtmateria_prima_item->setFocus();
}

Tfrmmov_nota_fiscal_compra::~Tfrmmov_nota_fiscal_compra()
{
    FornecedorAtual = 0;
    // The editor's fields lose the focus while the screen goes: no rule runs then.
    if (editorItens)
        editorItens->desligar();
}

QTableView* Tfrmmov_nota_fiscal_compra::montarGrade(QWidget* pagina, std::unique_ptr<db::Query>& consulta,
                                                    const QString& sql, const QList<QPair<QString, QString>>& colunas)
{
    auto* layout = new QVBoxLayout(pagina);
    auto* grade = new QTableView(pagina);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->verticalHeader()->hide();
    layout->addWidget(grade);
    consulta = std::make_unique<db::Query>(*trquery1, sql);
    auto* modelo = new ui::DataTableModel(*consulta, grade);
    QList<ui::ColumnSpec> specs;
    for (const auto& [campo, titulo] : colunas) {
        ui::ColumnSpec c;
        c.field = campo;
        c.caption = titulo;
        c.width = campo == QLatin1String("DESCRICAO") ? 360 : 95;
        if (campo == QLatin1String("VALOR") || campo == QLatin1String("TOTAL") || campo == QLatin1String("PERCENTUAL"))
            c.displayFormat = QStringLiteral(",0.00");
        specs << c;
    }
    modelo->setColumns(specs);
    grade->setModel(modelo);
    for (int i = 0; i < specs.size(); ++i)
        grade->setColumnWidth(i, specs[i].width);
    return grade;
}

void Tfrmmov_nota_fiscal_compra::montarCabecalho(QWidget* pagina)
{
    auto* form = new QFormLayout(pagina);
    adicionarEm(form);

    edtcnpj_cpf_fornecedor = adicionarTexto(QStringLiteral("CNPJ / CPF"), QStringLiteral("CNPJ_CPF_FORNECEDOR"));
    edtcnpj_cpf_fornecedor->setObjectName(QStringLiteral("edtcnpj_cpf_fornecedor"));
    edtcnpj_cpf_fornecedor->setMaximumWidth(160);
    lbfornecedor = new QLabel(pagina);
    lbfornecedor->setObjectName(QStringLiteral("lbfornecedor"));
    form->addRow(QString(), lbfornecedor);
    // F4: the supplier lookup; F3: the supplier register.
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] {
                          if (!Editavel)
                              return;
                          if (const int codigo = PesquisarFornecedor(nomeFornecedor_); codigo > 0)
                              EscolherFornecedor(codigo);
                      },
                      false, edtcnpj_cpf_fornecedor});
    keys().addAction({Qt::Key_F3, Qt::NoModifier, [this] {
                          FornecedorAtual = 0;
                          AbrirFormulario(QStringLiteral("Tfrmcad_fornecedor"), this, true);
                          TituloTelaAtiva = windowTitle();
                      },
                      false, edtcnpj_cpf_fornecedor});
    // A CNPJ/CPF typed: checked, formatted and looked up among active suppliers.
    query1->setTextSetter(QStringLiteral("CNPJ_CPF_FORNECEDOR"), [this](db::Field, const QString& t) -> QVariant {
        // Leaving through "Limpar" or "Sair" checks nothing.
        QWidget* foco = QApplication::focusWidget();
        const bool saindo = foco && (foco == btnlimpar || foco == btnSair);
        const QString formatado = CnpjCpfFornecedorDigitado(t, saindo);
        db::Query f(*trquery1, QStringLiteral("SELECT CADASTRO, REGIME_TRIBUTACAO FROM FORNECEDOR WHERE EMPRESA = "
                                              ":EMPRESA AND CNPJ_CPF = :CNPJ AND COALESCE(INATIVO, '1') = '1'"));
        f.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        f.setString(QStringLiteral("CNPJ"), formatado);
        f.open();
        // A CNPJ/CPF of no active supplier (a customer returning goods) is
        // told, the typing kept: it must be registered as a supplier first.
        if (!formatado.isEmpty() && f.isEmpty() && !saindo)
            ui::refuseInput(QStringLiteral("O CNPJ/CPF ") + formatado +
                            QStringLiteral(" digitado em \"CNPJ / CPF\" não está cadastrado como Fornecedor ativo. "
                                           "Para lançar a Nota Fiscal, cadastre-o como Fornecedor.\r\n") +
                            DicaF3Cadastro);
        if (formatado.isEmpty() || f.isEmpty()) {
            limparFornecedor(false);
            return QVariant();
        }
        const int codigo = f.field(0).asInt();
        if (VerificarNotaDuplicada(codigo, inteiro("NOTA"), texto("SERIE")))
            throw ui::SilentAbort();
        creditoIcmsDoFornecedor(f.field(1));
        aplicarFornecedor(codigo, formatado);
        return formatado;
    });

    edtnota = adicionarTexto(QStringLiteral("Nº Nota"), QStringLiteral("NOTA"));
    edtnota->setObjectName(QStringLiteral("edtnota"));
    edtserie = adicionarTexto(QStringLiteral("Série"), QStringLiteral("SERIE"));
    edtserie->setObjectName(QStringLiteral("edtserie"));
    edtserie->setMaximumWidth(60);
    edtemissao = adicionarTexto(QStringLiteral("Emissão"), QStringLiteral("EMISSAO"));
    edtemissao->setObjectName(QStringLiteral("edtemissao"));
    edtrecebimento = adicionarTexto(QStringLiteral("Data Entrada"), QStringLiteral("RECEBIMENTO"));
    edtrecebimento->setObjectName(QStringLiteral("edtrecebimento"));
    for (ui::DataLineEdit* e : {edtemissao, edtrecebimento}) {
        e->setEditMask(QStringLiteral("!99/99/0000;1;_"));
        e->setMaximumWidth(95);
    }
    edtnota->setMaximumWidth(110);
    juntarNaLinha(edtnota, edtserie);
    juntarNaLinha(edtnota, edtemissao);
    juntarNaLinha(edtnota, edtrecebimento);
    query1->setTextSetter(QStringLiteral("NOTA"), [this](db::Field, const QString& t) -> QVariant {
        const int n = (QStringLiteral("0") + t.trimmed()).toInt();
        if (VerificarNotaDuplicada(inteiro("FORNECEDOR"), n, texto("SERIE")))
            throw ui::SilentAbort();
        return db::codeOrNull(n);
    });
    query1->setTextSetter(QStringLiteral("SERIE"), [this](db::Field, const QString& t) -> QVariant {
        if (VerificarNotaDuplicada(inteiro("FORNECEDOR"), inteiro("NOTA"), t.trimmed()))
            throw ui::SilentAbort();
        return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed().toUpper());
    });
    // The dates against today, while the entry is editable.
    query1->setValidator(QStringLiteral("EMISSAO"), [this](db::Field f) {
        if (!Editavel || f.isNull())
            return;
        const ConferenciaData c = ConferirEmissaoNotaCompra(f.asDate(), Hoje);
        if (!c.recusa.isEmpty())
            ui::refuseInput(c.recusa);
        if (!c.pergunta.isEmpty() && !Confirmar(c.pergunta)) {
            ui::noteRefusedInput();
            throw ui::SilentAbort();
        }
    });
    query1->setValidator(QStringLiteral("RECEBIMENTO"), [this](db::Field f) {
        if (!Editavel || f.isNull())
            return;
        const db::Field e = query1->field(QStringLiteral("EMISSAO"));
        const ConferenciaData c = ConferirRecebimentoNotaCompra(f.asDate(), e.asDate(), Hoje);
        if (!c.recusa.isEmpty())
            ui::refuseInput(c.recusa);
    });

    CampoReferencia natureza;
    natureza.cadastro = cadastros::naturezaOperacao();
    natureza.coluna = QStringLiteral("NATUREZA");
    natureza.rotulo = QStringLiteral("Natureza");
    natureza.tamanhoResposta = 10;
    natureza.leAoDigitar = true;
    const auto aplicarNatureza = [this](const QVariant& codigo) {
        if (codigo.isNull())
            return;
        const QString m = ValidarNaturezaEstado(codigo.toString(), nomeFornecedor_, estadoFornecedor_,
                                                ParsisEmpresaAtual().ESTADO());
        if (!m.isEmpty()) {
            query1->field(QStringLiteral("NATUREZA")).setNull();
            ui::refuseInput(m);
        }
        db::Query q(*trquery1, QStringLiteral("SELECT TRIBUTO, USA_NOTA_FISCAL_REFERENCIADA FROM NATUREZA_OPERACAO "
                                              "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setString(QStringLiteral("CADASTRO"), codigo.toString());
        q.open();
        if (q.isEmpty())
            return;
        if (ParsisEmpresaAtual().GERA_SPED_FISCAL() && !q.field("USA_NOTA_FISCAL_REFERENCIADA").isNull() && q.field("USA_NOTA_FISCAL_REFERENCIADA").asString().trimmed() == QLatin1String("2"))
            MensagemAtencao(QStringLiteral("A Nota Fiscal de Entrada deverá ter uma Nota Fiscal Referenciada.\rAntes "
                                           "de Lançar a Nota Fiscal, verifique se foi Emitido uma Nota Fiscal de "
                                           "Saída..."));
        query1->field(QStringLiteral("TRIBUTO_ICMS")).setValue(q.field("TRIBUTO").value());
    };
    natureza.aoSair = aplicarNatureza;
    natureza.aoEscolher = aplicarNatureza;
    edtnatureza = adicionarReferencia(natureza);
    edtnatureza->setObjectName(QStringLiteral("edtnatureza"));
    edtnatureza->codeEdit()->setCharCase(ui::CharCase::Upper);

    CampoReferencia modelo;
    modelo.cadastro = cadastros::modeloDocumentoFiscal();
    modelo.coluna = QStringLiteral("MODELO_DOCUMENTO_FISCAL");
    modelo.rotulo = QStringLiteral("Modelo");
    modelo.tamanhoResposta = 2;
    const auto aplicarModelo = [this](const QVariant& codigo) {
        if (codigo.isNull())
            return;
        const QString m = ValidarModeloDocumento(rgtipo_nota_fiscal->currentValue(), codigo.toString(),
                                                 edtmodelo_documento_fiscal->descriptionText());
        if (!m.isEmpty()) {
            query1->field(QStringLiteral("MODELO_DOCUMENTO_FISCAL")).setNull();
            ui::refuseInput(m);
        }
    };
    modelo.aoSair = aplicarModelo;
    modelo.aoEscolher = [this, aplicarModelo](const QVariant& codigo) {
        aplicarModelo(codigo); // a refused model ends here
        // A model chosen in the lookup offers the supplier's XML at once.
        if (!codigo.isNull())
            OferecerImportacaoXml(false);
    };
    edtmodelo_documento_fiscal = adicionarReferencia(modelo);
    edtmodelo_documento_fiscal->setObjectName(QStringLiteral("edtmodelo_documento_fiscal"));

    edtsituacao_documento_fiscal =
        adicionarReferencia(referencia({cadastros::situacaoDocumentoFiscal, "SITUACAO_DOCUMENTO_FISCAL", "Situação", true, true}));
    edtsituacao_documento_fiscal->setObjectName(QStringLiteral("edtsituacao_documento_fiscal"));
    juntarNaLinha(edtnatureza, edtmodelo_documento_fiscal);
    juntarNaLinha(edtnatureza, edtsituacao_documento_fiscal);

    edtidentificacao_xml = adicionarTexto(QStringLiteral("Chave de Acesso"), QStringLiteral("IDENTIFICACAO_XML"));
    edtidentificacao_xml->setObjectName(QStringLiteral("edtidentificacao_xml"));
    edtidentificacao_xml->setMaximumWidth(420);
    // The NF-e's key for model "55", the CT-e's for "57", none for the others.
    connect(dsquery, &ui::DataSource::fieldChanged, this, [this](const QString& campo) {
        if (campo == QLatin1String("MODELO_DOCUMENTO_FISCAL"))
            AplicarRotuloChave();
    });
    // A key typed as 44 characters keeps the blanks of its mask.
    query1->setTextSetter(QStringLiteral("IDENTIFICACAO_XML"), [](db::Field, const QString& t) -> QVariant {
        const QString m = ChaveAcesso::Mascarada(t.trimmed());
        return db::textOrNull(m);
    });
    montarValores(pagina);
    formNota_ = form;
}

void Tfrmmov_nota_fiscal_compra::montarValores(QWidget* pagina)
{
    Q_UNUSED(pagina);
    const auto valor = [this](const QString& rotulo, const char* coluna) {
        ui::DataLineEdit* e = adicionarTexto(rotulo, QString::fromLatin1(coluna));
        e->setObjectName(QStringLiteral("edt") + QString::fromLatin1(coluna).toLower());
        e->setDisplayFormat(QStringLiteral(",0.00"));
        e->setEditFormat(QStringLiteral("0.00"));
        e->setMaximumWidth(110);
        return e;
    };
    edttotal_produto = valor(QStringLiteral("Total Produtos"), "TOTAL_PRODUTO");
    auto* frete = valor(QStringLiteral("Frete"), "VALOR_FRETE");
    auto* desconto = valor(QStringLiteral("Desconto"), "VALOR_DESCONTO");
    auto* despesa = edtvalor_despesa = valor(QStringLiteral("Despesas"), "VALOR_DESPESA");
    auto* ipi = valor(QStringLiteral("Valor IPI"), "VALOR_IPI");
    juntarNaLinha(edttotal_produto, frete);
    juntarNaLinha(edttotal_produto, desconto);
    juntarNaLinha(edttotal_produto, despesa);
    juntarNaLinha(edttotal_produto, ipi);

    CampoReferencia tributo;
    tributo.cadastro = cadastros::tributo();
    tributo.coluna = QStringLiteral("TRIBUTO_ICMS");
    tributo.rotulo = QStringLiteral("Tributo ICMS");
    tributo.tamanhoResposta = 8;
    edttributo_icms = adicionarReferencia(tributo);
    edttributo_icms->setObjectName(QStringLiteral("edttributo_icms"));
    edtaliquota_icms = valor(QStringLiteral("% ICMS"), "ALIQUOTA_ICMS");
    edtbase_icms = valor(QStringLiteral("Base ICMS"), "BASE_ICMS");
    edtvalor_icms = valor(QStringLiteral("Valor ICMS"), "VALOR_ICMS");
    auto* baseSubstituicao = valor(QStringLiteral("Base Subst."), "BASE_SUBSTITUICAO");
    auto* valorSubstituicao = valor(QStringLiteral("Valor Subst."), "VALOR_SUBSTITUICAO");
    juntarNaLinha(edttributo_icms, edtaliquota_icms);
    juntarNaLinha(edttributo_icms, edtbase_icms);
    juntarNaLinha(edttributo_icms, edtvalor_icms);
    juntarNaLinha(edttributo_icms, baseSubstituicao);
    juntarNaLinha(edttributo_icms, valorSubstituicao);
    // A service's taxes in place of the ICMS.
    edtbase_pis = valor(QStringLiteral("Base PIS"), "BASE_PIS");
    auto* valorPis = valor(QStringLiteral("Valor PIS"), "VALOR_PIS");
    auto* baseCofins = valor(QStringLiteral("Base COFINS"), "BASE_COFINS");
    auto* valorCofins = valor(QStringLiteral("Valor COFINS"), "VALOR_COFINS");
    juntarNaLinha(edtbase_pis, valorPis);
    juntarNaLinha(edtbase_pis, baseCofins);
    juntarNaLinha(edtbase_pis, valorCofins);

    edttotal = valor(QStringLiteral("Total Nota"), "TOTAL");
    edtvalor_irrf = valor(QStringLiteral("Valor IRRF"), "VALOR_IRRF");
    edtperc_aprov_credito_icms = valor(QStringLiteral("% Aprov. ICMS"), "PERC_APROV_CREDITO_ICMS");
    ckentrada_operacional = adicionarMarcador(QStringLiteral("Entrada Operacional"), QStringLiteral("ENTRADA_OPERACIONAL"));
    juntarNaLinha(edttotal, edtvalor_irrf);
    juntarNaLinha(edttotal, edtperc_aprov_credito_icms);
    juntarNaLinha(edttotal, ckentrada_operacional);
    // A service's withholding comes off the gross typed once.
    query1->setValueSetter(QStringLiteral("TOTAL"), [this](db::Field, const db::Typed& t) -> QVariant {
        Retencao = AplicarRetencaoServico(rgtipo_nota_fiscal->currentValue(), numero("VALOR_IRRF"), t.number(),
                                          Retencao);
        return Retencao.total;
    });
    // The withholding changed after the total: the total follows the gross.
    query1->setOnChange(QStringLiteral("VALOR_IRRF"), [this](db::Field f) {
        if (rgtipo_nota_fiscal->currentValue() != nota_compra::Servico)
            return;
        Retencao = AlterarRetencaoServico(f.asDouble(), numero("TOTAL"), Retencao);
        query1->field(QStringLiteral("TOTAL")).setDouble(Retencao.total);
    });
    query1->setValidator(QStringLiteral("PERC_APROV_CREDITO_ICMS"), [](db::Field f) {
        if (!f.isNull() && (f.asDouble() < 0 || f.asDouble() > 100))
            ui::refuseInput(QStringLiteral("Percentual Informado Inválido. Verifique..."));
    });

    edttransportadora = adicionarReferencia(referencia({cadastros::transportadora, "TRANSPORTADORA", "Transportadora", false, true}));
    edtmodalidade_frete =
        adicionarReferencia(referencia({cadastros::modalidadeFrete, "MODALIDADE_FRETE", "Modalidade do Frete", true, false}));
    // The company's freight type, which the purchase maps print.
    edttipo_frete = adicionarReferencia(referencia({cadastros::tipoFrete, "TIPO_FRETE", "Tipo do Frete", false, true}));
    edtindicador_forma_pagamento = adicionarReferencia(
        referencia({cadastros::indicadorFormaPagamento, "INDICADOR_FORMA_PAGAMENTO", "Indicador Pagto.", true, true}));
    edttransportadora->setObjectName(QStringLiteral("edttransportadora"));
    edtmodalidade_frete->setObjectName(QStringLiteral("edtmodalidade_frete"));
    edttipo_frete->setObjectName(QStringLiteral("edttipo_frete"));
    edtindicador_forma_pagamento->setObjectName(QStringLiteral("edtindicador_forma_pagamento"));
    juntarNaLinha(edttransportadora, edtmodalidade_frete);
    juntarNaLinha(edttransportadora, edttipo_frete);
    juntarNaLinha(edttransportadora, edtindicador_forma_pagamento);
}

void Tfrmmov_nota_fiscal_compra::montarGruposTipo()
{
    // One group per kind of document, below the header's values; only the
    // kind chosen shows its own (AplicarTipoNota).
    const auto grupo = [this](const QString& titulo, const char* nome) {
        auto* g = new QGroupBox(titulo);
        g->setObjectName(QString::fromLatin1(nome));
        auto* f = new QFormLayout(g);
        formNota_->addRow(g);
        adicionarEm(f);
        return g;
    };
    grpconhecimento_frete = grupo(QStringLiteral(" Dados do Conhecimento de Frete "), "grpconhecimento_frete");
    rgtipo_nota_conhecimento_frete = new ui::DataRadioGroup(QStringLiteral("Tipo da Nota Fiscal Transportada"), this);
    rgtipo_nota_conhecimento_frete->setObjectName(QStringLiteral("rgtipo_nota_conhecimento_frete"));
    rgtipo_nota_conhecimento_frete->setTextItems({nota_compra::Compra, QStringLiteral("Venda")});
    rgtipo_nota_conhecimento_frete->bind(dsquery, QStringLiteral("TIPO_NOTA_CONHECIMENTO_FRETE"));
    formularioAtual()->addRow(rgtipo_nota_conhecimento_frete);
    connect(rgtipo_nota_conhecimento_frete, &ui::DataRadioGroup::changedByUser, this, [this] { AplicarTipoNota(); });
    edtmodalidade_frete_conhecimento =
        adicionarReferencia(referencia({cadastros::modalidadeFrete, "MODALIDADE_FRETE", "Modalidade do Frete", true, false}));
    edtmodalidade_frete_conhecimento->setObjectName(QStringLiteral("edtmodalidade_frete_conhecimento"));
    montarNotasTransportadas();
    grpenergia_eletrica = grupo(QStringLiteral(" Dados da Nota Fiscal de Energia Elétrica  "), "grpenergia_eletrica");
    edtnumero_fatura_energia_eletrica = adicionarTexto(QStringLiteral("Nº Fatura"), QStringLiteral("NUMERO_FATURA"));
    edtnumero_fatura_energia_eletrica->setObjectName(QStringLiteral("edtnumero_fatura_energia_eletrica"));
    grptelefone = grupo(QStringLiteral(" Dados da Nota Fiscal de Serviço de Telecomunicações "), "grptelefone");
    edtnumero_fatura_telefone = adicionarTexto(QStringLiteral("Nº Fatura"), QStringLiteral("NUMERO_FATURA"));
    edtnumero_fatura_telefone->setObjectName(QStringLiteral("edtnumero_fatura_telefone"));
    for (auto* e : {edtnumero_fatura_energia_eletrica, edtnumero_fatura_telefone})
        e->setMaximumWidth(200);
    adicionarEm(formNota_);
    AplicarTipoNota();
}

void Tfrmmov_nota_fiscal_compra::linhaVisivel(QWidget* campo, bool visivel)
{
    // The row of the header's form that holds the field (or its box).
    for (QWidget* w = campo; w && w != this; w = w->parentWidget()) {
        for (QFormLayout* f : {formNota_, qobject_cast<QFormLayout*>(tsadicionais->layout()
                                                                    ? tsadicionais->layout()->itemAt(0)->layout()
                                                                    : nullptr)}) {
            if (!f)
                continue;
            int linha = -1;
            QFormLayout::ItemRole papel;
            f->getWidgetPosition(w, &linha, &papel);
            if (linha >= 0) {
                f->setRowVisible(linha, visivel);
                return;
            }
        }
    }
}

void Tfrmmov_nota_fiscal_compra::AplicarTipoNota()
{
    const Parsis& p = ParsisEmpresaAtual();
    ParametrosLayoutNotaCompra par;
    par.geraSpedFiscal = p.GERA_SPED_FISCAL();
    par.faturamentoOperacionalNota = p.FATURAMENTO_OPERACIONAL_ENTRADA().trimmed() == QLatin1String("Nota Fiscal");
    const LayoutTipoNotaCompra l = LayoutDoTipoNotaCompra(rgtipo_nota_fiscal->currentValue(),
                                                          rgtipo_nota_conhecimento_frete->currentValue(), par);
    if (auto* r = RotuloDoCampo(edtnota))
        r->setText(l.rotuloNumero);
    // The ICMS row serves goods, freight and utility bills alike (the last
    // two are checked on it when saved); a service has PIS and COFINS.
    // A field shown again inside a hidden row would show its caption over
    // the next row: fields follow their row.
    linhaVisivel(edttotal_produto, l.grupoImposto);
    campoVisivel(edttotal_produto, l.grupoImposto && l.caixaTotalProduto);
    campoVisivel(edtvalor_despesa, l.grupoImposto && l.caixaDespesa);
    linhaVisivel(edttributo_icms, l.impostosIcms);
    linhaVisivel(edtbase_pis, l.impostosPisCofins);
    campoVisivel(edtvalor_irrf, l.caixaIrrf);
    campoVisivel(ckentrada_operacional, l.entradaOperacional);
    campoVisivel(edtsituacao_documento_fiscal, l.situacaoDocumento);
    linhaVisivel(edttransportadora, l.grupoTransportadora);
    campoVisivel(edttransportadora, l.grupoTransportadora && l.caixaTransportadora);
    campoVisivel(edttipo_frete, l.grupoTransportadora && l.caixaTransportadora);
    campoVisivel(edtindicador_forma_pagamento, l.grupoTransportadora && l.indicadorPagamento);
    campoVisivel(edtmodalidade_frete_conhecimento, l.modalidadeFreteConhecimento);
    MarcarRotuloObrigatorio(edtmodalidade_frete, l.modalidadeFreteObrigatoria);
    MarcarRotuloObrigatorio(edtmodalidade_frete_conhecimento, l.modalidadeFreteObrigatoria);
    linhaVisivel(grpconhecimento_frete, l.grupoFrete);
    // The carried invoice's groups lie inside the freight bill's own.
    grpnota_venda->setVisible(l.grupoVendaTransportada);
    grpnota_compra->setVisible(l.grupoCompraTransportada);
    linhaVisivel(grpenergia_eletrica, l.grupoEnergia);
    linhaVisivel(grptelefone, l.grupoTelefone);
    if (edtdescricao_servico)
        linhaVisivel(edtdescricao_servico, l.descricaoServico);
    pgcnota_fiscal->setTabVisible(pgcnota_fiscal->indexOf(tsitens), l.abaItens);
    pgcnota_fiscal->setTabVisible(pgcnota_fiscal->indexOf(tsnota_referenciada), l.abaReferenciadas);
}

void Tfrmmov_nota_fiscal_compra::AplicarModeloTipoNota()
{
    // Only while a new document is being typed.
    if (query1->state() != db::DatasetState::Insert)
        return;
    const QString tipo = rgtipo_nota_fiscal->currentValue();
    const QString modelo = LayoutDoTipoNotaCompra(tipo, QString()).modeloNovo;
    db::Query q(*trquery1, QStringLiteral("SELECT CADASTRO FROM MODELO_DOCUMENTO_FISCAL WHERE CADASTRO = :C"));
    q.setString(QStringLiteral("C"), modelo);
    q.open();
    if (modelo.isEmpty() || q.isEmpty())
        query1->field(QStringLiteral("MODELO_DOCUMENTO_FISCAL")).setNull();
    else
        query1->field(QStringLiteral("MODELO_DOCUMENTO_FISCAL")).setString(modelo);
    query1->field(QStringLiteral("PERCENTUAL_REDUCAO_ICMS"))
        .setDouble(tipo == nota_compra::EnergiaEletrica ? ParsisEmpresaAtual().PERCENTUAL_REDUCAO_ICMS_ENERGIA() : 0.0);
    dsquery->reload();
    mostrarDescricoesReferencias({QStringLiteral("MODELO_DOCUMENTO_FISCAL")});
    AplicarRotuloChave();
}

void Tfrmmov_nota_fiscal_compra::AplicarRotuloChave()
{
    const QString rotulo = RotuloChaveAcesso(texto("MODELO_DOCUMENTO_FISCAL"));
    if (!rotulo.isEmpty())
        if (auto* r = RotuloDoCampo(edtidentificacao_xml))
            r->setText(rotulo);
    linhaVisivel(edtidentificacao_xml, !rotulo.isEmpty());
}

void Tfrmmov_nota_fiscal_compra::campoVisivel(QWidget* campo, bool visivel)
{
    // A field joined to a row has its own caption beside it.
    campo->setVisible(visivel);
    bool proprio = false;
    for (QLabel* r : findChildren<QLabel*>())
        if (r->buddy() == campo) {
            r->setVisible(visivel);
            proprio = true;
        }
    // The first field of a row: the row's caption.
    if (!proprio)
        if (QLabel* r = RotuloDoCampo(campo))
            r->setVisible(visivel);
}

void Tfrmmov_nota_fiscal_compra::ExibirCreditoIcms(const QString& exibe)
{
    campoVisivel(edtperc_aprov_credito_icms, exibe == QLatin1String("Exibe"));
}

void Tfrmmov_nota_fiscal_compra::montarAdicionais(QWidget* pagina)
{
    // The fields at the top of the page, the rest of it empty.
    auto* raiz = new QVBoxLayout(pagina);
    auto* form = new QFormLayout;
    raiz->addLayout(form);
    raiz->addStretch(1);
    adicionarEm(form);
    CampoReferencia conta = ReferenciaPlanoContas(QStringLiteral("PLANO_CONTAS"), QStringLiteral("Plano de Contas"));
    conta.filtro.tipo = QStringLiteral("Despesa");
    // After a cost centre only the last digits of its expense account are
    // typed. A whole code (a stored account passed through) stays as it is.
    conta.codigoDigitado = [this](const QString& digitado) {
        if (contaDespesaCentroCusto_.trimmed().isEmpty() || ExtrairDigitos(digitado).size() >= 11)
            return digitado;
        return detalhes_entrada::FormatarPlanoContas(contaDespesaCentroCusto_ + digitado);
    };
    const auto somenteAnalitica = [this](const QVariant& codigo) {
        if (codigo.isNull() || codigo.toString().trimmed().isEmpty())
            return;
        db::Query q(*trquery1, QStringLiteral("SELECT DESCRICAO, TIPO FROM PLANO_CONTAS WHERE EMPRESA = :E AND CADASTRO = :C"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setString(QStringLiteral("C"), codigo.toString());
        q.open();
        if (q.isEmpty() || q.field(1).asString() == QStringLiteral("Analítico"))
            return;
        MensagemAtencao(MensagemContaNaoAnalitica(codigo.toString(), q.field(0).asString(), q.field(1).asString()));
        if (!query1->isEditing())
            query1->edit();
        query1->field(QStringLiteral("PLANO_CONTAS")).setNull();
        edtplano_contas->setDescriptionText(QString());
    };
    conta.aoSair = somenteAnalitica;
    conta.aoEscolher = somenteAnalitica;
    edtplano_contas = adicionarPlanoContas(conta);
    edtplano_contas->setObjectName(QStringLiteral("edtplano_contas"));
    CampoReferencia centro = referencia({cadastros::centroCusto, "CENTRO_CUSTO", "Centro de Custo", false, false});
    // The cost centre found gives the prefix of the expense account; a typed
    // one not found keeps the last prefix, one chosen and gone clears it.
    const auto prefixo = [this](const QVariant& codigo, bool escolhido) {
        if (codigo.isNull() || codigo.toInt() == 0) {
            if (escolhido)
                contaDespesaCentroCusto_.clear();
            return;
        }
        db::Query q(*trquery1, QStringLiteral("SELECT CODIGO_PLANO_CONTA_DESPESA FROM CENTRO_CUSTO WHERE EMPRESA = :E AND "
                                              "CADASTRO = :C"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("C"), codigo.toInt());
        q.open();
        if (!q.isEmpty())
            contaDespesaCentroCusto_ = q.field(0).asString();
        else if (escolhido)
            contaDespesaCentroCusto_.clear();
    };
    centro.aoSair = [prefixo](const QVariant& codigo) { prefixo(codigo, false); };
    centro.aoEscolher = [prefixo](const QVariant& codigo) { prefixo(codigo, true); };
    edtcentro_custo = adicionarReferencia(centro);
    edtcentro_custo->setObjectName(QStringLiteral("edtcentro_custo"));
    edtsituacao_titulo =
        adicionarReferencia(referencia({cadastros::situacaoTitulo, "SITUACAO_TITULO", "Situação do Título", true, true}));
    edtsituacao_titulo->setObjectName(QStringLiteral("edtsituacao_titulo"));
    CampoReferencia observacao = referencia({cadastros::observacaoLancamentoFiscal, "OBSERVACAO_LANCAMENTO_FISCAL",
                                             "Obs. Lançamento Fiscal", false, false});
    observacao.descricaoEmUmaLinha = true;
    edtobservacao_lancamento_fiscal = adicionarReferencia(observacao);
    edtobservacao_lancamento_fiscal->setObjectName(QStringLiteral("edtobservacao_lancamento_fiscal"));
    edtdescricao_servico = adicionarTexto(QStringLiteral("Descrição do Serviço"), QStringLiteral("DESCRICAO_SERVICO"));
    edtdescricao_servico->setObjectName(QStringLiteral("edtdescricao_servico"));
    meobservacao = adicionarMemo(QStringLiteral("Observações"), QStringLiteral("OBSERVACAO"));
    meobservacao->setObjectName(QStringLiteral("meobservacao"));
    meobservacao->setMaximumHeight(60);
    const Parsis& p = ParsisEmpresaAtual();
    edtcentro_custo->setVisible(p.USA_CENTRO_CUSTO_FINANCEIRO());
    if (auto* r = RotuloDoCampo(edtcentro_custo))
        r->setVisible(p.USA_CENTRO_CUSTO_FINANCEIRO());
    edtsituacao_titulo->setVisible(p.UTILIZA_SITUACAO_TITULO_PAGAR());
    if (auto* r = RotuloDoCampo(edtsituacao_titulo))
        r->setVisible(p.UTILIZA_SITUACAO_TITULO_PAGAR());
    montarLegislacao(pagina);
}

// ---- row ----------------------------------------------------------------

QString Tfrmmov_nota_fiscal_compra::texto(const char* coluna) const
{
    const db::Field f = query1->field(QString::fromLatin1(coluna));
    return f.asString().trimmed();
}

int Tfrmmov_nota_fiscal_compra::inteiro(const char* coluna) const
{
    const db::Field f = query1->field(QString::fromLatin1(coluna));
    return f.asInt();
}

double Tfrmmov_nota_fiscal_compra::numero(const char* coluna) const
{
    const db::Field f = query1->field(QString::fromLatin1(coluna));
    return f.asDouble();
}

void Tfrmmov_nota_fiscal_compra::registroCarregado()
{
    if (query1->state() == db::DatasetState::Insert) {
        // A new entry's defaults.
        ui::LoadingGuard guarda(*dsquery);
        query1->field(QStringLiteral("STATUS")).setString(nota_compra::Pendente);
        query1->field(QStringLiteral("SEGMENTACAO")).setInt(0);
        query1->field(QStringLiteral("TIPO_NOTA_FISCAL")).setString(nota_compra::Compra);
        query1->field(QStringLiteral("TIPO_NOTA_CONHECIMENTO_FRETE")).setString(nota_compra::Compra);
        query1->field(QStringLiteral("STATUS_CONHECIMENTO_FRETE")).setString(nota_compra::Pendente);
        query1->field(QStringLiteral("TIPO_NOTA_FISCAL_REFERENCIADA")).setString(QStringLiteral("Venda"));
        query1->field(QStringLiteral("TOTAL_PRODUTO_LANCADO")).setDouble(0);
        query1->field(QStringLiteral("RECEBIMENTO")).setDate(Hoje);
        query1->field(QStringLiteral("ENTRADA_OPERACIONAL")).setString(QStringLiteral("1"));
        query1->field(QStringLiteral("NOTA_FISCAL_CONFERIDA")).setString(QStringLiteral("1"));
        query1->field(QStringLiteral("USA_IPI_BASE_ICMS")).setString(QStringLiteral("1"));
        query1->field(QStringLiteral("USUARIO_SISTEMA")).setInt(UsuarioAtual);
        const auto existe = [this](const char* tabela, int codigo) {
            db::Query q(*trquery1, QStringLiteral("SELECT 1 FROM %1 WHERE CADASTRO = :C").arg(QLatin1String(tabela)));
            q.setInt(QStringLiteral("C"), codigo);
            q.open();
            return !q.isEmpty();
        };
        if (existe("SITUACAO_DOCUMENTO_FISCAL", 0))
            query1->field(QStringLiteral("SITUACAO_DOCUMENTO_FISCAL")).setInt(0);
        if (existe("INDICADOR_FORMA_PAGAMENTO", 1))
            query1->field(QStringLiteral("INDICADOR_FORMA_PAGAMENTO")).setInt(1);
        dsquery->reload();
        Retencao = {};
    } else {
        Retencao = {numero("TOTAL") + numero("VALOR_IRRF"), numero("TOTAL")};
    }
    const int fornecedor = inteiro("FORNECEDOR");
    if (fornecedor > 0)
        aplicarFornecedor(fornecedor, QString());
    else {
        nomeFornecedor_.clear();
        estadoFornecedor_.clear();
        codigoEstadoFornecedor_.clear();
        lbfornecedor->clear();
    }
    edtstatus->setText(texto("STATUS"));
    lbusuario->setText(QStringLiteral("Usuário: ") + NomeUsuario);
    lbtotal_produto_lancado->setText(QStringLiteral("Total dos Produtos ==>  ")
                                     + os::formatNumber(numero("TOTAL_PRODUTO_LANCADO"), 2));
    AplicarTipoNota();
    AplicarRotuloChave();
    mostrarNotasTransportadas();
    ExibirCreditoIcms(numero("PERC_APROV_CREDITO_ICMS") > 0 ? QStringLiteral("Exibe") : QString());
    reabrirDetalhes();
}

void Tfrmmov_nota_fiscal_compra::reabrirDetalhes()
{
    for (auto* q : {qritens_.get()}) {
        if (!q)
            continue;
        q->close();
        q->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q->setInt(QStringLiteral("NUMERO"), inteiro("NUMERO"));
        q->open();
    }
    for (QTableView* g : {dbitens})
        if (g && g->model())
            if (auto* m = qobject_cast<ui::DataTableModel*>(g->model()))
                m->setColumns(m->columns());
    // An item of another entry is never left in the editor to be stored here.
    if (editorItens && inteiro("NUMERO") != entradaDoEditor_) {
        editorItens->carregar(0);
        entradaDoEditor_ = inteiro("NUMERO");
    }
    AplicarTipoNotaReferenciada();
    for (GradeDetalhe* g : {dbvencimentos, dbcentro_custo, dbnota_fiscal_referenciada})
        g->reabrir([this](db::Query& q) {
            q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            q.setInt(QStringLiteral("NUMERO"), inteiro("NUMERO"));
        });
    reabrirLegislacao();
}

void Tfrmmov_nota_fiscal_compra::aplicarFornecedor(int codigo, const QString& cnpjCpf)
{
    db::Query f(*trquery1, QStringLiteral("SELECT F.NOME, F.CNPJ_CPF, F.PLANO_CONTAS, F.FONE, F.ENDERECO, "
                                          "F.NUMERO_ENDERECO, F.BAIRRO, C.NOME NOME_CIDADE, C.ESTADO, "
                                          "C.CODIGO_ESTADO_IBGE FROM FORNECEDOR F LEFT JOIN CIDADE C ON C.CADASTRO = "
                                          "F.CIDADE WHERE F.EMPRESA = :EMPRESA AND F.CADASTRO = :CADASTRO"));
    f.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    f.setInt(QStringLiteral("CADASTRO"), codigo);
    f.open();
    if (f.isEmpty())
        return;
    nomeFornecedor_ = f.field("NOME").asString().trimmed();
    estadoFornecedor_ = f.field("ESTADO").asString().trimmed();
    codigoEstadoFornecedor_ = f.field("CODIGO_ESTADO_IBGE").asString().trimmed();
    lbfornecedor->setText(QStringLiteral("%1 ( %2 )   %3, %4 - %5   %6 - %7")
                              .arg(nomeFornecedor_)
                              .arg(codigo)
                              .arg(f.field("ENDERECO").asString().trimmed(), f.field("NUMERO_ENDERECO").asString().trimmed(), f.field("BAIRRO").asString().trimmed(), f.field("NOME_CIDADE").asString().trimmed(),
                                   estadoFornecedor_));
    if (cnpjCpf.isEmpty())
        return;
    // Chosen now: the row takes the supplier and its account.
    if (!query1->isEditing())
        query1->edit();
    query1->field(QStringLiteral("FORNECEDOR")).setInt(codigo);
    query1->field(QStringLiteral("NOME_FORNECEDOR")).setString(nomeFornecedor_);
    if (!f.field("PLANO_CONTAS").asString().trimmed().isEmpty())
        query1->field(QStringLiteral("PLANO_CONTAS")).setString(f.field("PLANO_CONTAS").asString().trimmed());
    const QString natureza = texto("NATUREZA");
    const QString m = ValidarNaturezaEstado(natureza, nomeFornecedor_, estadoFornecedor_, ParsisEmpresaAtual().ESTADO());
    if (!m.isEmpty()) {
        MensagemAtencao(m);
        focar(edtnatureza);
    }
}

void Tfrmmov_nota_fiscal_compra::limparFornecedor(bool comCnpj)
{
    if (!query1->isEditing())
        query1->edit();
    query1->field(QStringLiteral("FORNECEDOR")).setNull();
    query1->field(QStringLiteral("PLANO_CONTAS")).setNull();
    if (comCnpj)
        query1->field(QStringLiteral("CNPJ_CPF_FORNECEDOR")).setNull();
    nomeFornecedor_.clear();
    estadoFornecedor_.clear();
    codigoEstadoFornecedor_.clear();
    lbfornecedor->clear();
}

void Tfrmmov_nota_fiscal_compra::EscolherFornecedor(int codigo)
{
    db::Query f(*trquery1, QStringLiteral("SELECT CNPJ_CPF, REGIME_TRIBUTACAO FROM FORNECEDOR WHERE EMPRESA = :EMPRESA AND CADASTRO = "
                                          ":CADASTRO AND COALESCE(INATIVO, '1') = '1'"));
    f.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    f.setInt(QStringLiteral("CADASTRO"), codigo);
    f.open();
    if (f.isEmpty()) {
        // An inactive supplier is told before its fields clear.
        MensagemAtencao(QStringLiteral("Fornecedor inativo."));
        limparFornecedor(true);
        dsquery->reload();
        return;
    }
    if (VerificarNotaDuplicada(codigo, inteiro("NOTA"), texto("SERIE")))
        return;
    const QString cnpj = f.field(0).asString().trimmed();
    if (!query1->isEditing())
        query1->edit();
    query1->field(QStringLiteral("CNPJ_CPF_FORNECEDOR")).setString(cnpj);
    creditoIcmsDoFornecedor(f.field(1));
    aplicarFornecedor(codigo, cnpj.isEmpty() ? QStringLiteral(" ") : cnpj);
    dsquery->reload();
}

void Tfrmmov_nota_fiscal_compra::creditoIcmsDoFornecedor(const db::Field& regime)
{
    const bool simplesFederal = !regime.isNull() && regime.asString().trimmed() == QLatin1String("Simples Federal");
    // A supplier in the federal simple regime may pass on part of its ICMS
    // credit, unless the company itself is in the Simples Nacional.
    if (!VerificarSimplesNacional() && simplesFederal) {
        ExibirCreditoIcms(QStringLiteral("Exibe"));
    } else {
        query1->field(QStringLiteral("PERC_APROV_CREDITO_ICMS")).setDouble(0);
        ExibirCreditoIcms(QString());
    }
}

QString Tfrmmov_nota_fiscal_compra::documentoDigitado() const
{
    return QStringLiteral("%1|%2|%3").arg(inteiro("FORNECEDOR")).arg(inteiro("NOTA")).arg(texto("SERIE"));
}

bool Tfrmmov_nota_fiscal_compra::VerificarNotaDuplicada(int fornecedor, int nota, const QString& serie)
{
    db::Query q(*trquery1, QStringLiteral("SELECT FIRST 1 NUMERO FROM ENTRADA WHERE EMPRESA = :EMPRESA AND FORNECEDOR = "
                                          ":FORNECEDOR AND NOTA = :NOTA AND SERIE = :SERIE AND NUMERO <> :NUMERO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("FORNECEDOR"), fornecedor);
    q.setInt(QStringLiteral("NOTA"), nota);
    q.setString(QStringLiteral("SERIE"), serie);
    q.setInt(QStringLiteral("NUMERO"), inteiro("NUMERO"));
    q.open();
    if (q.isEmpty())
        return false;
    const int achada = q.field(0).asInt();
    q.close();
    carregar(achada);
    MensagemAtencao(MensagemNotaJaLancada(texto("NOTA"), texto("SERIE"), nomeFornecedor_));
    return true;
}

// ---- opening ----------------------------------------------------------------

QString Tfrmmov_nota_fiscal_compra::NotasPendentes()
{
    db::Query q(*trquery1, QStringLiteral("SELECT NUMERO FROM ENTRADA WHERE EMPRESA = :EMPRESA AND STATUS IN "
                                          "('Pendente', 'Aberto') ORDER BY NUMERO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.open();
    QList<int> numeros;
    for (q.first(); !q.eof(); q.next())
        numeros << q.field(0).asInt();
    return MensagemNotasPendentes(numeros);
}

void Tfrmmov_nota_fiscal_compra::screenShown()
{
    if (NumeroDocumento > 0) {
        const int numero = NumeroDocumento;
        TfrmCadastroBase::screenShown();
        carregar(numero);
        bloquear(true);
        return;
    }
    // A key stored without its mask (by another program), in any company's
    // entries, in one reading.
    db::Query k(*trquery1, QStringLiteral("SELECT FIRST 1 1 FROM ENTRADA WHERE "
                                          "CHAR_LENGTH(TRIM(IDENTIFICACAO_XML)) = 44"));
    k.open();
    if (!k.isEmpty()) {
        db::Query s(*trquery1, QStringLiteral("SELECT FIRST 1 FONE_01 FROM SOFTWARE_HOUSE"));
        QString fone;
        try {
            s.open();
            fone = s.isEmpty() || s.field(0).isNull() ? QString() : s.field(0).asString().trimmed();
        } catch (const db::Error&) {
        }
        MensagemAtencao(QStringLiteral("O Sistema Identificou que o Campo \" Identificação do Arquivo XML \" NÃO Possui "
                                       "a Máscara.\r\rEntre em Contato com o Suporte Técnico pelo Telefone: %1.")
                            .arg(fone));
        close();
        return;
    }
    TfrmCadastroBase::screenShown();
    const QString pendentes = NotasPendentes();
    if (!pendentes.isEmpty())
        MensagemAtencao(pendentes);
}

void Tfrmmov_nota_fiscal_compra::bloquear(bool b)
{
    Editavel = !b;
    for (auto* e : findChildren<ui::DataLineEdit*>())
        if (e != edtnumero)
            e->setReadOnly(b);
    for (auto* c : findChildren<ui::DataCodeEdit*>())
        c->button()->setEnabled(!b);
    meobservacao->setReadOnly(b);
    // The detail grids too: their rows are shown, never typed.
    for (GradeDetalhe* g : {dbvencimentos, dbcentro_custo, dbnota_fiscal_referenciada})
        if (g && g->modelo)
            g->modelo->setEditable(!b);
    rgtipo_nota_fiscal->setEnabled(!b);
    for (QPushButton* p : {btnGravar, btnExcluir, btnlimpar, btnfechar, btnreabrir, btnRecalcular})
        p->setEnabled(!b);
    btnimprimir->setEnabled(!b && ParsisEmpresaAtual().UTILIZA_ORDEM_PAGAMENTO());
}

// ---- save -------------------------------------------------------------------

void Tfrmmov_nota_fiscal_compra::focarColuna(const QString& coluna)
{
    pgcnota_fiscal->setCurrentIndex(coluna == QLatin1String("PLANO_CONTAS") || coluna == QLatin1String("CENTRO_CUSTO")
                                            || coluna == QLatin1String("DESCRICAO_SERVICO")
                                        ? pgcnota_fiscal->indexOf(tsadicionais)
                                        : 0);
    const QHash<QString, QWidget*> campos = {
        {"NUMERO", edtnumero},
        {"NATUREZA", edtnatureza},
        {"MODELO_DOCUMENTO_FISCAL", edtmodelo_documento_fiscal},
        {"NOTA", edtnota},
        {"SERIE", edtserie},
        {"EMISSAO", edtemissao},
        {"RECEBIMENTO", edtrecebimento},
        {"SITUACAO_DOCUMENTO_FISCAL", edtsituacao_documento_fiscal},
        {"CNPJ_CPF_FORNECEDOR", edtcnpj_cpf_fornecedor},
        {"TOTAL_PRODUTO", edttotal_produto},
        {"TOTAL", edttotal},
        {"MODALIDADE_FRETE", edtmodalidade_frete},
        {"PLANO_CONTAS", edtplano_contas},
        {"CENTRO_CUSTO", edtcentro_custo},
        {"IDENTIFICACAO_XML", edtidentificacao_xml},
        {"TRIBUTO_ICMS", edttributo_icms},
        {"DESCRICAO_SERVICO", edtdescricao_servico},
        {"NUMERO_FATURA", rgtipo_nota_fiscal->currentValue() == nota_compra::Telefone
                              ? edtnumero_fatura_telefone
                              : edtnumero_fatura_energia_eletrica}};
    if (QWidget* w = campos.value(coluna))
        focar(w);
}

bool Tfrmmov_nota_fiscal_compra::ConferirGravacao()
{
    dsquery->storeAll();
    const Parsis& p = ParsisEmpresaAtual();
    CabecalhoNotaCompra c;
    c.status = texto("STATUS");
    c.tipoNota = rgtipo_nota_fiscal->currentValue();
    c.natureza = texto("NATUREZA");
    c.modelo = texto("MODELO_DOCUMENTO_FISCAL");
    c.descricaoModelo = edtmodelo_documento_fiscal->descriptionText();
    c.nota = inteiro("NOTA");
    c.serie = texto("SERIE");
    c.textoEmissao = edtemissao->text();
    c.textoRecebimento = edtrecebimento->text();
    if (!query1->field(QStringLiteral("SITUACAO_DOCUMENTO_FISCAL")).isNull())
        c.situacaoDocumento = inteiro("SITUACAO_DOCUMENTO_FISCAL");
    c.fornecedor = inteiro("FORNECEDOR");
    c.cnpjCpfFornecedor = texto("CNPJ_CPF_FORNECEDOR");
    c.nomeFornecedor = nomeFornecedor_;
    c.estadoFornecedor = estadoFornecedor_;
    c.codigoEstadoFornecedor = codigoEstadoFornecedor_;
    c.totalProduto = numero("TOTAL_PRODUTO");
    c.total = numero("TOTAL");
    if (!query1->field(QStringLiteral("MODALIDADE_FRETE")).isNull())
        c.modalidadeFrete = inteiro("MODALIDADE_FRETE");
    c.planoContas = texto("PLANO_CONTAS");
    c.centroCusto = inteiro("CENTRO_CUSTO");
    c.identificacaoXml = texto("IDENTIFICACAO_XML");
    c.tributoIcms = texto("TRIBUTO_ICMS");
    c.aliquotaIcms = numero("ALIQUOTA_ICMS");
    c.baseIcms = numero("BASE_ICMS");
    c.valorIcms = numero("VALOR_ICMS");
    c.descricaoServico = texto("DESCRICAO_SERVICO");

    ConsultasNotaCompra q;
    q.avisar = [](const QString& m) { MensagemAtencao(m); };
    q.confirmar = [](const QString& m) { return Confirmar(m); };
    q.planoContas = [this](const QString& conta) -> std::optional<std::pair<QString, QString>> {
        db::Query r(*trquery1, QStringLiteral("SELECT DESCRICAO, TIPO FROM PLANO_CONTAS WHERE EMPRESA = :E AND CADASTRO = :C"));
        r.setInt(QStringLiteral("E"), EmpresaAtual);
        r.setString(QStringLiteral("C"), conta);
        r.open();
        if (r.isEmpty())
            return std::nullopt;
        return std::pair{r.field(0).asString().trimmed(), r.field(1).asString().trimmed()};
    };
    q.naturezaDaCredito = [this](const QString& natureza) {
        db::Query r(*trquery1, QStringLiteral("SELECT CREDITO_DEBITO_ICMS FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND "
                                              "CADASTRO = :C"));
        r.setInt(QStringLiteral("E"), EmpresaAtual);
        r.setString(QStringLiteral("C"), natureza);
        r.open();
        return !r.isEmpty() && !r.field(0).isNull() && r.field(0).asString().trimmed() == QLatin1String("2");
    };
    q.fornecedor = [this](const QString& cnpj) -> std::optional<FornecedorSpedCompra> {
        db::Query r(*trquery1, QStringLiteral("SELECT F.NOME, F.IE_RG, F.ENDERECO, F.NUMERO_ENDERECO, F.BAIRRO, C.ESTADO, "
                                              "F.CNPJ_CPF FROM FORNECEDOR F LEFT JOIN CIDADE C ON C.CADASTRO = F.CIDADE "
                                              "WHERE F.EMPRESA = :E AND F.CNPJ_CPF = :C AND COALESCE(F.INATIVO, '1') = '1'"));
        r.setInt(QStringLiteral("E"), EmpresaAtual);
        r.setString(QStringLiteral("C"), cnpj);
        r.open();
        if (r.isEmpty())
            return std::nullopt;
        const auto t = [&](int i) { return r.field(i).asString().trimmed(); };
        return FornecedorSpedCompra{t(0), t(1), t(2), t(3), t(4), t(5), t(6)};
    };
    q.inscricaoValida = [](const QString& uf, const QString& ie) { return ValidarInscricaoEstadual(uf, ie); };

    ParametrosNotaCompra par;
    par.geraSpedFiscal = p.GERA_SPED_FISCAL();
    par.utilizaSituacaoTitulo = p.UTILIZA_SITUACAO_TITULO_PAGAR();
    par.usaCentroCustoFinanceiro = p.USA_CENTRO_CUSTO_FINANCEIRO();
    par.estado = p.ESTADO();
    const auto recusa = ConferirGravacaoNotaCompra(c, par, q);
    if (!recusa) {
        // The XML's order references against the orders: a mismatch is asked about once.
        if (ConferirPedidosXml()
            && !Confirmar(QStringLiteral("Há inconsistências nos pedidos de compra, deseja finalizar o lançamento da "
                                         "nota fiscal mesmo assim?"))) {
            pgcnota_fiscal->setCurrentWidget(tspedido_compra);
            return false;
        }
        return true;
    }
    if (recusa->lancada) {
        desfazerAlteracoes();
        focar(edtnumero);
        return false;
    }
    focarColuna(recusa->campo);
    return false;
}

bool Tfrmmov_nota_fiscal_compra::verificarCampos()
{
    if (!Editavel)
        return false;
    return ConferirGravacao();
}

void Tfrmmov_nota_fiscal_compra::antesGravar()
{
    const QString tipo = rgtipo_nota_fiscal->currentValue();
    if (tipo == nota_compra::Despesa || tipo == nota_compra::Servico)
        query1->field(QStringLiteral("TOTAL_PRODUTO")).setDouble(os::roundHalfAway(numero("TOTAL"), 2));
    query1->field(QStringLiteral("PERCENTUAL_REDUCAO_ICMS"))
        .setDouble(tipo == nota_compra::EnergiaEletrica ? ParsisEmpresaAtual().PERCENTUAL_REDUCAO_ICMS_ENERGIA() : 0.0);
    query1->field(QStringLiteral("USUARIO_SISTEMA")).setInt(UsuarioAtual);
    // Every writer keeps the key masked, and its characters alone beside it.
    const QString chave = ChaveAcesso::Caracteres(texto("IDENTIFICACAO_XML"));
    if (chave.isEmpty()) {
        query1->field(QStringLiteral("IDENTIFICACAO_XML")).setNull();
        query1->field(QStringLiteral("CHAVE_ACESSO")).setNull();
    } else {
        query1->field(QStringLiteral("IDENTIFICACAO_XML")).setString(ChaveAcesso::Mascarada(chave));
        query1->field(QStringLiteral("CHAVE_ACESSO")).setString(chave.left(44));
    }
}

// The due dates follow the header's dates, written with the header so that
// both are stored or neither is.
void Tfrmmov_nota_fiscal_compra::moverVencimentos()
{
    const bool recebimento = ParsisEmpresaAtual().USA_RECEBIMENTO_TITULO_PAGAR() && !query1->field(QStringLiteral("RECEBIMENTO")).isNull();
    const db::Field data = query1->field(recebimento ? QStringLiteral("RECEBIMENTO") : QStringLiteral("EMISSAO"));
    if (data.isNull())
        return;
    db::Query q(*trquery1, QStringLiteral("UPDATE IT_ENTRADA_VENCIMENTO V SET V.EMISSAO = :EMISSAO, V.VENCIMENTO = "
                                          "DATEADD(COALESCE(V.DIAS, 0) DAY TO CAST(:EMISSAO AS DATE)) WHERE V.EMPRESA = "
                                          ":EMPRESA AND V.NUMERO = :NUMERO"));
    q.setDate(QStringLiteral("EMISSAO"), data.asDate());
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("NUMERO"), inteiro("NUMERO"));
    q.execute();
}

void Tfrmmov_nota_fiscal_compra::aposGravar(const QVariant& codigo)
{
    // Saved by its button or its key with a total: the due dates come next.
    const ui::Trigger origem = origemGravacao();
    const bool vencimentos =
        (origem == ui::Trigger::Button || origem == ui::Trigger::Key) && numero("TOTAL") > 0;
    const auto mostrar = [this, codigo, vencimentos] {
        carregar(codigo);
        if (vencimentos) {
            pgcnota_fiscal->setCurrentWidget(dbvencimentos->parentWidget());
            EntrarNaGrade(dbvencimentos);
        }
    };
    // After a save by the button or its key the frame starts a new row: the
    // saved entry is shown again once it has. Any other save (on the way into
    // a detail grid) leaves the entry on the screen, reloaded by the frame, and
    // the row being typed in the grid is kept.
    if (origem == ui::Trigger::Button || origem == ui::Trigger::Key)
        QTimer::singleShot(0, this, mostrar);
}

QString Tfrmmov_nota_fiscal_compra::referenciaLog(const QVariant& codigo) const
{
    return QStringLiteral("Numero..: %1 Nota..: %2 / %3 Recto..: %4")
        .arg(codigo.toString(), texto("NOTA"), texto("SERIE"), edtrecebimento->text());
}

QString Tfrmmov_nota_fiscal_compra::observacaoLog() const
{
    return QStringLiteral("%1 ( %2 )").arg(nomeFornecedor_, texto("FORNECEDOR"));
}

// ---- delete -------------------------------------------------------------------

bool Tfrmmov_nota_fiscal_compra::podeExcluir()
{
    if (ParsisEmpresaAtual().NAO_EXCLUIR_NOTA_COMPRA_ADM()) {
        if (!(solicitarSenha ? solicitarSenha() : SolicitarSenhaPrevencao()))
            return false;
        SenhaAdministradorInformada = true;
    }
    const int numeroNota = inteiro("NUMERO");
    const OrigemTitulosNotaCompra origem = OrigemTitulosNotaCompra::daEmpresaAtual();
    db::Transaction tr(dm->Interbase, ParametrosTransacaoTela());
    const auto lida = LerNotaCompra(tr, EmpresaAtual, numeroNota);
    if (!lida) {
        MensagemAtencao(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
        return false;
    }
    const SituacaoExclusaoNotaCompra s = ConferirExclusaoNotaCompra(tr, *lida, origem);
    if (!s.recusa.isEmpty()) {
        MensagemAtencao(s.recusa);
        return false;
    }
    const QString pergunta =
        s.pagamentos > 0
            ? QStringLiteral("A Referida Nota Fiscal de Entrada possui Títulos que já foram Pagos Parcialmente ou "
                             "Integralmente.\rConfirma a exclusão permanente da Compra de Produto com os Títulos e seus "
                             "Pagamentos ?")
            : QStringLiteral("Confirma a exclusão permanente do registro?");
    // The administrator's password asked above covers the paid titles too.
    const bool confirmou = SenhaAdministradorInformada ? Confirmar(pergunta)
                                                       : ConfirmarExclusaoDocumento(s.pagamentos > 0, pergunta);
    if (!confirmou) {
        limpar();
        return false;
    }
    ResultadoExclusaoNotaCompra r;
    try {
        r = ExcluirNotaFiscalCompra(tr, *lida, origem, {}, s.pagamentos);
        tr.commit();
    } catch (const ErroPagar& e) {
        tr.rollback();
        MensagemAtencao(e.mensagem());
        return false;
    } catch (const ErroLancamentoEstoque& e) {
        tr.rollback();
        MensagemAtencao(e.mensagem());
        return false;
    }
    // After the commit: the history rows and the stored XML file.
    for (const RegistroLogPagar& l : r.logs)
        GravarLogSistema(UsuarioAtual, TelaAtual, l.referencia, l.status, l.observacao);
    const QString arquivo = ArquivoXmlNotaCompra(PastaServidor, EmpresaAtual, lida->identificacaoXml);
    if (!arquivo.isEmpty() && QFile::exists(arquivo) && !QFile::remove(arquivo))
        MensagemAtencao(QStringLiteral("O Sistema não Conseguiu Excluir o Arquivo XML do Fornecedor. Verifique..."));
    if (trquery1->isActive())
        trquery1->commit();
    limpar();
    return false;
}

bool Tfrmmov_nota_fiscal_compra::ConferirPedidosXml()
{
    dbpedido_compra->setRowCount(0);
    const int numero = inteiro("NUMERO");
    if (numero <= 0)
        return false;
    db::Transaction& tr = *trquery1;
    tr.ensureActive();
    const auto linhas = pedidos_entrada::ConferirPedidosXml(tr, EmpresaAtual, numero);
    QHash<int, QString> descricoes;
    db::Query q(tr, QStringLiteral("SELECT SEQ, DESCRICAO FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    for (; !q.eof(); q.next())
        descricoes.insert(q.field(0).asInt(), q.field(1).asString().trimmed());
    bool inconsistente = false;
    dbpedido_compra->setRowCount(static_cast<int>(linhas.size()));
    int r = 0;
    for (const auto& l : linhas) {
        const QStringList celulas{QString::number(l.seq),
                                  QString::number(l.materiaPrima),
                                  descricoes.value(l.seq),
                                  os::formatNumber(l.pedidoQuantidade, 3),
                                  os::formatNumber(l.pedidoValor, 2),
                                  l.xped,
                                  l.nitemped ? QString::number(l.nitemped) : QString(),
                                  l.mensagem};
        for (int c = 0; c < celulas.size(); ++c) {
            auto* item = new QTableWidgetItem(celulas[c]);
            if (c == 3 || c == 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (!l.mensagem.trimmed().isEmpty())
                item->setForeground(Qt::red);
            dbpedido_compra->setItem(r, c, item);
        }
        ++r;
        if (!l.mensagem.trimmed().isEmpty() && !l.xped.trimmed().isEmpty())
            inconsistente = true;
    }
    return inconsistente;
}
