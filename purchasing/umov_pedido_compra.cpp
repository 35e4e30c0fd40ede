#include "purchasing/umov_pedido_compra.h"

#include "purchasing/coluna_material.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "frames/uconsulta.h"
#include "frames/usenha.h"
#include "parties/campos_parte.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/table_model.h"
#include "printing/uimprimir_dos_cliente.h"
#include "services/funcoes_arquivo.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/funcoes_texto.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace pedidocompra;

namespace {

const QString telaPedidoCompra = QStringLiteral("frmmov_pedido_compra");

// Columns the header screen types; the totals, the state and the release
// are written by the line rules and the actions only.
const QStringList colunasDigitadas{
    QStringLiteral("FORNECEDOR"), QStringLiteral("CONTATO"), QStringLiteral("REPRESENTANTE"),
    QStringLiteral("TRANSPORTADORA"), QStringLiteral("TIPO_FRETE"), QStringLiteral("NATUREZA_OPERACAO"),
    QStringLiteral("EMISSAO"), QStringLiteral("DATA_EMBARQUE"), QStringLiteral("ALIQUOTA_ICMS"),
    QStringLiteral("OBSERVACAO"), QStringLiteral("VALOR_DESCONTO"), QStringLiteral("VALOR_FRETE"),
    QStringLiteral("VALOR_SEGURO"), QStringLiteral("VALOR_DESPESA"), QStringLiteral("DIAS_01"),
    QStringLiteral("DIAS_02"), QStringLiteral("DIAS_03"), QStringLiteral("DIAS_04"), QStringLiteral("DIAS_05"),
    QStringLiteral("DIAS_06"), QStringLiteral("DIAS_07"), QStringLiteral("DIAS_08"), QStringLiteral("DIAS_09"),
    QStringLiteral("DIAS_10"), QStringLiteral("TAXA_FINANCEIRA"), QStringLiteral("LOTES_APLICACAO"),
    QStringLiteral("VALOR_DESCONTO_MATERIA_PRIMA"), QStringLiteral("USUARIO_SISTEMA"),
    QStringLiteral("CONDICAO_PAGAMENTO")};

DeclaracaoCadastro declaracaoPedidoCompra()
{
    AbrirParametrosEmpresa();
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("PEDIDO_COMPRA");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QString();
    d.classeConsulta = QStringLiteral("Tfrmcons_pedido_compra");
    d.indiceNome = QStringLiteral("IDXEMISSAO_PEDIDO_COMPRA");
    d.textoPesquisaDescricao = false;
    d.modoPesquisa = QStringLiteral("s");
    d.rotuloCodigoObrigatorio = QStringLiteral("Número do Pedido");
    d.commitRetaining = true;
    d.abreComConsulta = false;
    d.novoRegistroSomentePeloBotao = true;
    d.legendaLimpar = QStringLiteral("Limpar");
    d.campos = colunasDigitadas;
    d.camposLeitura = {QStringLiteral("NUMERO_PEDIDO"), QStringLiteral("STATUS"), QStringLiteral("MOTIVO_CANCELAMENTO"),
                       QStringLiteral("LIBERACAO_USUARIO"), QStringLiteral("LIBERACAO_DATA"), QStringLiteral("BASE_ICMS"),
                       QStringLiteral("VALOR_ICMS"), QStringLiteral("BASE_IPI"), QStringLiteral("VALOR_IPI"),
                       QStringLiteral("BASE_ST"), QStringLiteral("VALOR_ST"), QStringLiteral("TOTAL_MATERIA_PRIMA"),
                       QStringLiteral("TOTAL"), QStringLiteral("QUANTIDADE"), QStringLiteral("PESO_BRUTO"),
                       QStringLiteral("PESO_LIQUIDO"), QStringLiteral("NOME_FORNECEDOR"),
                       QStringLiteral("CNPJ_CPF_FORNECEDOR")};
    d.mensagemCodigoEmUso = QStringLiteral("O número %1 já estava em uso. O pedido foi gravado com o número %2.");
    d.padroes = {{QStringLiteral("STATUS"), Pendente}};
    for (int i = 1; i <= 10; ++i)
        d.padroes.insert(QStringLiteral("DIAS_%1").arg(i, 2, 10, QLatin1Char('0')), 0);
    return d;
}

void formatarNumero(ui::DataLineEdit* campo, const QString& exibicao, const QString& edicao)
{
    campo->setAlignment(Qt::AlignRight);
    campo->setDisplayFormat(exibicao);
    campo->setEditFormat(edicao);
}

// The grid's columns, with the switches of the company's layout.
struct ColunaItem {
    const char* campo;
    const char* titulo;
    int largura;
    const char* exibicao = "";
    const char* edicao = "";
    bool leitura = false;
};
const ColunaItem colunasItem[] = {
    {"MATERIA_PRIMA", "Código", 55},
    {"DESCRICAO", "Descrição do Material", 255},
    {"UNIDADE_COMPRA", "URC", 40},
    {"UNIDADE_CONSUMO", "UC", 40},
    {"NATUREZA_OPERACAO", "Natureza", 65},
    {"QUANTIDADE_COMPRA", "Qtde Compra", 80, ",0.000", "0.000"},
    {"QUANTIDADE_CONSUMO", "Consumo", 80, ",0.000", "0.000", true},
    {"VALOR", "Valor", 85, ",0.0000", "0.0000"},
    {"DESCONTO", "Desc.", 70, ",0.00", "0.00"},
    {"ALIQUOTA_ICMS", "ICMS", 50, ",0.00", "0.00"},
    {"ALIQUOTA_IPI", "IPI", 50, ",0.00", "0.00"},
    {"TOTAL", "Total", 90, ",0.00", "0.00", true},
    {"BASE_ST", "Base ST", 80, ",0.00", "0.00", true},
    {"VALOR_ST", "Valor ST", 70, ",0.00", "0.00", true},
    {"QUANTIDADE_FATURADA", "Faturado", 70, ",0.000", "0.000", true},
    {"STATUS", "Status", 70},
    {"OBSERVACAO", "Observação", 200},
    {"ULTIMA_COMPRA", "Últ. Compra", 80, "", "", true},
};

QList<ui::ColumnSpec> colunasDaGrade(const Parametros& p, bool ultimaCompra)
{
    QList<ui::ColumnSpec> r;
    for (const ColunaItem& c : colunasItem) {
        ui::ColumnSpec s{QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura, {},
                         QString::fromLatin1(c.exibicao), QString::fromLatin1(c.edicao)};
        s.readOnly = c.leitura;
        const QString campo = s.field;
        if (campo == QLatin1String("MATERIA_PRIMA") && p.usaReferencia)
            s = ui::ColumnSpec{QStringLiteral("REFERENCIA"), QStringLiteral("Referência"), 70};
        if (!p.usaUnidadeConsumo) {
            if (campo == QLatin1String("UNIDADE_CONSUMO") || campo == QLatin1String("QUANTIDADE_CONSUMO"))
                continue;
            if (campo == QLatin1String("DESCRICAO"))
                s.width = 341;
            if (campo == QLatin1String("UNIDADE_COMPRA"))
                s.caption = QStringLiteral("UN");
            if (campo == QLatin1String("QUANTIDADE_COMPRA"))
                s.caption = QStringLiteral("Quantidade");
        }
        if (campo == QLatin1String("ULTIMA_COMPRA") && !ultimaCompra)
            continue;
        if (campo == QLatin1String("STATUS"))
            s.pickList = {Pendente, Faturado, Cancelado};
        r << s;
    }
    return r;
}

// The supplier's address, documents and phone shown under its name.
QString dadosFornecedor(const QString& endereco, const QString& bairro, const QString& cidade, const QString& estado,
                        const QString& cnpj, const QString& ie, const QString& fone)
{
    return QStringLiteral("Endereço: %1 - %2 - %3 - %4    CNPJ / CPF: %5    Insc.Estadual / RG: %6    Fone: %7")
        .arg(endereco, bairro, cidade, estado, cnpj, ie, fone);
}

// Columns Enter passes over: what the rules compute, and what a material
// other than the free line 1 brings from its register.
const QStringList colunasCalculadas{QStringLiteral("TOTAL"), QStringLiteral("BASE_ST"), QStringLiteral("VALOR_ST"),
                                    QStringLiteral("QUANTIDADE_FATURADA"), QStringLiteral("ULTIMA_COMPRA")};
const QStringList colunasDoMaterial{QStringLiteral("DESCRICAO"), QStringLiteral("UNIDADE_COMPRA"),
                                    QStringLiteral("UNIDADE_CONSUMO"), QStringLiteral("QUANTIDADE_CONSUMO")};

} // namespace

Tfrmmov_pedido_compra::Tfrmmov_pedido_compra(QWidget* parent)
    : TfrmCadastroBase(telaPedidoCompra, QStringLiteral("Pedido de Fornecedores..."), declaracaoPedidoCompra(), parent)
{
    parametros_ = ParametrosAtuais();
    senhaLiberacao = [] { return SolicitarSenhaLiberacao(); };
    motivoCancelamento = [this] {
        ModoPesquisa = QStringLiteral("n");
        TextoPesquisa.clear();
        RotuloPesquisa = QStringLiteral("Digite o Motivo do Cancelamento do Pedido de Compra");
        TfrmConsulta consulta(this);
        consulta.edtprocura->setMaxLength(100);
        const bool ok = ui::dialogService().execDialog(consulta) == QDialog::Accepted;
        TituloTelaAtiva = windowTitle();
        return ok ? TextoPesquisa.toUpper().left(100) : QString();
    };
    escolherArquivo = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Abrir"),
                                            QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
                                            QStringLiteral("Todos (*)"));
    };
    abrirArquivo = [](const QString& caminho) { AbrirArquivoLink(caminho); };
    edtnumero = edtCadastro;
    edtnumero->setObjectName(QStringLiteral("edtnumero"));
    lbCadastro->setText(QStringLiteral("Número"));
    montarCabecalho();
    pc = AdicionarPaginas(*this);
    auto* itens = new QWidget(pc);
    itens->setObjectName(QStringLiteral("tsitens"));
    pc->addTab(itens, QStringLiteral("Itens"));
    auto* arquivos = new QWidget(pc);
    arquivos->setObjectName(QStringLiteral("tsarquivos"));
    pc->addTab(arquivos, QStringLiteral("Arquivos"));
    montarItens(itens);
    montarArquivos(arquivos);
    montarBotoes();
    query1->aposEscrever = [this](bool inserindo) {
        const int numero = query1->field(QStringLiteral("NUMERO")).asInt();
        if (inserindo) {
            db::Query q(*trquery1, QStringLiteral("UPDATE PEDIDO_COMPRA SET STATUS = 'Pendente' "
                                                  "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
            q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            q.setInt(QStringLiteral("NUMERO"), numero);
            q.execute();
        }
        // The charges typed move the order's total with its stored lines.
        RecalcularPedidoCompra(*trquery1, EmpresaAtual, numero);
    };
    resize(1340, 700);
}

Tfrmmov_pedido_compra::~Tfrmmov_pedido_compra()
{
    NumeroDocumento = 0;
}

QString Tfrmmov_pedido_compra::texto(const char* coluna) const
{
    const db::Field f = query1->field(QString::fromLatin1(coluna));
    return f.asString().trimmed();
}

int Tfrmmov_pedido_compra::inteiro(const char* coluna) const
{
    const db::Field f = query1->field(QString::fromLatin1(coluna));
    return f.asInt();
}

double Tfrmmov_pedido_compra::valor(const char* coluna) const
{
    const db::Field f = query1->field(QString::fromLatin1(coluna));
    return f.asDouble();
}

// ---- Building the screen -------------------------------------------------------

void Tfrmmov_pedido_compra::montarCabecalho()
{
    pnstatus = new QLabel(this);
    pnstatus->setObjectName(QStringLiteral("pnstatus"));
    pnstatus->setStyleSheet(QStringLiteral("font-weight: bold; font-style: italic; text-decoration: underline"));
    pnstatus->setMinimumWidth(110);
    lbmotivo_cancelamento = new QLabel(this);
    lbmotivo_cancelamento->setObjectName(QStringLiteral("lbmotivo_cancelamento"));
    lbmotivo_cancelamento->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    lbmotivo_cancelamento->hide();
    lbduplicar = new QLabel(QStringLiteral("<a href=\"#\">( F12 ) Duplicar Pedido de Compra</a>"), this);
    lbduplicar->setObjectName(QStringLiteral("lbduplicar"));
    connect(lbduplicar, &QLabel::linkActivated, this, [this] { duplicar(); });
    auto* topo = new QHBoxLayout;
    topo->addWidget(lbduplicar);
    topo->addWidget(lbmotivo_cancelamento, 1);
    topo->addWidget(pnstatus);
    formulario()->insertRow(0, topo);

    CampoReferencia fornecedor;
    fornecedor.cadastro = cadastros::fornecedor();
    fornecedor.coluna = QStringLiteral("FORNECEDOR");
    fornecedor.rotulo = QStringLiteral("Fornecedor");
    fornecedor.aoSair = [this](const QVariant& c) { aplicarFornecedor(c); };
    fornecedor.aoEscolher = [this](const QVariant& c) { aplicarFornecedor(c); };
    edtfornecedor = adicionarReferencia(fornecedor);
    edtemissao = adicionarTexto(QStringLiteral("Data Emissão"), QStringLiteral("EMISSAO"));
    edtdata_embarque = adicionarTexto(QStringLiteral("Data de Entrega"), QStringLiteral("DATA_EMBARQUE"));
    for (ui::DataLineEdit* e : {edtemissao, edtdata_embarque}) {
        e->setEditMask(QStringLiteral("!99/99/0000;1;_"));
        e->setMaximumWidth(90);
        DataDeHojeAoEntrar(*this, e, QStringLiteral("EMISSAO"));
    }
    juntarNaLinha(edtemissao, edtdata_embarque);
    juntarNaLinha(edtfornecedor, edtemissao->parentWidget());
    lbfornecedor_dados = new QLabel(this);
    lbfornecedor_dados->setObjectName(QStringLiteral("lbfornecedor_dados"));
    formulario()->addRow(QString(), lbfornecedor_dados);

    edtcontato = adicionarTexto(QStringLiteral("Contato"), QStringLiteral("CONTATO"));
    edtcontato->setMaximumLength(25);
    CampoReferencia representante;
    representante.cadastro = cadastros::representanteCompra();
    representante.coluna = QStringLiteral("REPRESENTANTE");
    representante.rotulo = QStringLiteral("Representante");
    edtrepresentante = adicionarReferencia(representante);
    juntarNaLinha(edtcontato, edtrepresentante);

    CampoReferencia transportadora;
    transportadora.cadastro = cadastros::transportadora();
    transportadora.coluna = QStringLiteral("TRANSPORTADORA");
    transportadora.rotulo = QStringLiteral("Transportadora");
    edttransportadora = adicionarReferencia(transportadora);
    CampoReferencia tipoFrete;
    tipoFrete.cadastro = cadastros::tipoFrete();
    tipoFrete.coluna = QStringLiteral("TIPO_FRETE");
    tipoFrete.rotulo = QStringLiteral("Tipo de Frete");
    edttipo_frete = adicionarReferencia(tipoFrete);
    juntarNaLinha(edttransportadora, edttipo_frete);

    CampoReferencia natureza;
    natureza.cadastro = cadastros::naturezaOperacao();
    natureza.coluna = QStringLiteral("NATUREZA_OPERACAO");
    natureza.rotulo = QStringLiteral("Natureza");
    natureza.tamanhoResposta = 10;
    natureza.aoSair = [this](const QVariant&) { aplicarNatureza(); };
    natureza.aoEscolher = [this](const QVariant&) { aplicarNatureza(); };
    edtnatureza = adicionarReferencia(natureza);
    edtnatureza->codeEdit()->setCharCase(ui::CharCase::Upper);
    edtaliquota_icms = adicionarTexto(QStringLiteral("%  ICMS"), QStringLiteral("ALIQUOTA_ICMS"));
    formatarNumero(edtaliquota_icms, QStringLiteral("0.00"), QStringLiteral("0.00"));
    edtaliquota_icms->setMaximumWidth(70);
    edtdesconto_materia_prima =
        adicionarTexto(QStringLiteral("Desc Mat Prima"), QStringLiteral("VALOR_DESCONTO_MATERIA_PRIMA"));
    edtvalor_desconto = adicionarTexto(QStringLiteral("Desc. Total"), QStringLiteral("VALOR_DESCONTO"));
    for (ui::DataLineEdit* e : {edtdesconto_materia_prima, edtvalor_desconto}) {
        formatarNumero(e, QStringLiteral(",0.00"), QStringLiteral("0.00"));
        e->setMaximumWidth(100);
    }
    juntarNaLinha(edtdesconto_materia_prima, edtvalor_desconto);
    juntarNaLinha(edtaliquota_icms, edtdesconto_materia_prima->parentWidget());
    juntarNaLinha(edtnatureza, edtaliquota_icms->parentWidget());

    edttaxa_financeira = adicionarTexto(QStringLiteral("Taxa Financ."), QStringLiteral("TAXA_FINANCEIRA"));
    formatarNumero(edttaxa_financeira, QStringLiteral("0.00"), QStringLiteral("0.00"));
    edttaxa_financeira->setMaximumWidth(70);
    edtlotes_aplicacao = adicionarTexto(QStringLiteral("Lotes de Aplicação"), QStringLiteral("LOTES_APLICACAO"));
    edtlotes_aplicacao->setMaximumLength(50);
    edtcondicao_pagamento =
        adicionarTexto(QStringLiteral("Condição de Pagamento"), QStringLiteral("CONDICAO_PAGAMENTO"));
    edtcondicao_pagamento->setMaximumLength(100);
    juntarNaLinha(edtlotes_aplicacao, edtcondicao_pagamento);
    juntarNaLinha(edttaxa_financeira, edtlotes_aplicacao->parentWidget());

    for (int i = 1; i <= 10; ++i) {
        auto* d = adicionarTexto(i == 1 ? QStringLiteral("Vencimentos") : QString(),
                                 QStringLiteral("DIAS_%1").arg(i, 2, 10, QLatin1Char('0')));
        d->setObjectName(QStringLiteral("edtdias_%1").arg(i, 2, 10, QLatin1Char('0')));
        d->setMaximumWidth(50);
        d->setAlignment(Qt::AlignRight);
        if (i > 1)
            juntarNaLinha(edtdias.first(), d);
        edtdias << d;
    }
    meobservacao = adicionarMemo(QStringLiteral("Observações"), QStringLiteral("OBSERVACAO"));
    meobservacao->setObjectName(QStringLiteral("meobservacao"));
    meobservacao->setMaximumHeight(44);
}

void Tfrmmov_pedido_compra::montarItens(QWidget* pagina)
{
    auto* layout = new QVBoxLayout(pagina);
    dbitens = new GradeDetalhe(*trquery1, pagina);
    dbitens->setObjectName(QStringLiteral("dbitens"));
    dbitens->setMinimumHeight(120);
    layout->addWidget(dbitens);
    GradeDetalhe* g = dbitens;
    g->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Item do Pedido ?");
    auto& d = g->dados;
    d.setSelectSql(QStringLiteral(
        "SELECT I.EMPRESA, I.NUMERO, I.SEQ, I.MATERIA_PRIMA, I.REFERENCIA, I.DESCRICAO, I.UNIDADE_COMPRA, "
        "I.UNIDADE_CONSUMO, I.NATUREZA_OPERACAO, I.QUANTIDADE_COMPRA, I.QUANTIDADE_CONSUMO, I.VALOR, I.DESCONTO, "
        "I.ALIQUOTA_ICMS, I.ALIQUOTA_IPI, I.ALIQUOTA_ST, I.TOTAL, I.BASE_ICMS, I.VALOR_ICMS, I.BASE_IPI, I.VALOR_IPI, "
        "I.BASE_ST, I.VALOR_ST, I.PESO_BRUTO, I.PESO_LIQUIDO, I.QUANTIDADE_FATURADA, I.STATUS, I.TIPO_BAIXA, "
        "I.OBSERVACAO, CASE WHEN :ULTIMO = 1 THEN P.COMPRA_DATA END AS ULTIMA_COMPRA "
        "FROM IT_PEDIDO_COMPRA I LEFT JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.MATERIA_PRIMA "
        "WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO ORDER BY I.EMPRESA, I.NUMERO, I.SEQ"));
    d.setRefreshSql(QStringLiteral("SELECT * FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :OLD_EMPRESA AND "
                                   "NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ"));
    d.mantidasPorOutros = ColunasItemMantidasPorOutros();
    d.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("NUMERO")).setInt(inteiro("NUMERO"));
        r.field(QStringLiteral("SEQ")).setInt(0);
        r.field(QStringLiteral("STATUS")).setValue(Pendente);
        r.field(QStringLiteral("TIPO_BAIXA")).setValue(QStringLiteral("Integral"));
        r.field(QStringLiteral("QUANTIDADE_FATURADA")).setValue(0.0);
        const QString natureza = texto("NATUREZA_OPERACAO");
        r.field(QStringLiteral("NATUREZA_OPERACAO")).setValue(db::textOrNull(natureza));
    };
    d.gravarLinha = [this](bool, const DadosGradeDetalhe::ValorLinha& valor,
                           const DadosGradeDetalhe::DefinirValorLinha& definir) {
        if (!podeGravarLinha())
            throw ui::SilentAbort();
        Item item;
        LerColunasItem(item, valor);
        item.empresa = EmpresaAtual;
        item.numero = inteiro("NUMERO");
        const ResultadoItem r = GravarItemPedidoCompra(dm->Interbase, item, parametros_, [this](db::Transaction& tr) {
            dbitens->dados.conferirLinhaLida(tr);
        });
        if (!r.gravado) {
            const QString status = texto("STATUS");
            MensagemAtencao(r.mensagem.isEmpty() ? QStringLiteral("Pedido de Compra ") + status +
                                                       QStringLiteral(". Impossível Alterar o referido Pedido de Compra...")
                                                 : r.mensagem,
                            true);
        }
        EscreverColunasItem(item, definir);
    };
    d.removerLinha = [this](const DadosGradeDetalhe::ValorLinha& valor) {
        const ResultadoItem r =
            ExcluirItemPedidoCompra(dm->Interbase, EmpresaAtual, inteiro("NUMERO"), valor(QStringLiteral("SEQ")).toInt(),
                                    [this](db::Transaction& tr) { dbitens->dados.conferirLinhaLida(tr); });
        if (!r.gravado)
            MensagemAtencao(r.mensagem, true);
    };
    g->aposPostar = [this](db::RecordSet&) { relerCabecalho(true); };
    g->aposExcluir = [this](db::RecordSet&) { relerCabecalho(true); };
    g->perguntaExclusaoLinha = [this, g] {
        const QString liberado = perguntaLinhaLiberado(QStringLiteral("Excluir"));
        return liberado.isEmpty() ? g->perguntaExclusao : liberado;
    };
    g->linhaIntocada = [](const db::RecordSet& r) {
        return r.field(QStringLiteral("MATERIA_PRIMA")).isNull() && r.field(QStringLiteral("QUANTIDADE_COMPRA")).isNull();
    };
    g->aoEntrar = [this] { return gravarAntesDasGrades(); };

    // The material by code, by reference or from the lookup.
    const auto material = [this](const QString& t, EntradaMaterial entrada, const QString& campo) -> QVariant {
        Item item = itemAtual();
        trquery1->ensureActive();
        const MaterialAplicado m = AplicarMaterial(*trquery1, item, t, entrada, parametros_);
        if (!m.mensagem.isEmpty())
            MensagemAtencao(m.mensagem);
        definirItem(item, campo);
        dbitens->dados.field(QStringLiteral("ULTIMA_COMPRA"))
            .setValue(m.ultimaCompra.isValid() ? QVariant(QDateTime(m.ultimaCompra, QTime())) : QVariant());
        // A free line (code 1) has its description and units typed.
        dbitens->colunasPuladas = colunasCalculadas;
        if (item.materiaPrima != 1)
            dbitens->colunasPuladas << colunasDoMaterial;
        return db::codeOrNull(item.materiaPrima);
    };
    d.setTextSetter(QStringLiteral("MATERIA_PRIMA"), [material](db::Field, const QString& t) {
        return material(t, EntradaMaterial::Codigo, QStringLiteral("MATERIA_PRIMA"));
    });
    d.setTextSetter(QStringLiteral("REFERENCIA"), [this, material](db::Field, const QString& t) -> QVariant {
        material(t, EntradaMaterial::Referencia, QStringLiteral("REFERENCIA"));
        const Item item = itemAtual();
        // The material's own reference (empty when refused).
        trquery1->ensureActive();
        const std::optional<Material> m = LerMaterial(*trquery1, EmpresaAtual, item.materiaPrima);
        return m && item.materiaPrima > 0 ? QVariant(m->referencia) : QVariant();
    });
    d.setTextSetter(QStringLiteral("NATUREZA_OPERACAO"), [this](db::Field, const QString& t) -> QVariant {
        Item item = itemAtual();
        trquery1->ensureActive();
        if (const auto recusa = AplicarNaturezaItem(*trquery1, item, t, parametros_))
            MensagemAtencao(*recusa);
        definirItem(item, QStringLiteral("NATUREZA_OPERACAO"));
        return db::textOrNull(item.natureza);
    });
    for (const char* campo : {"QUANTIDADE_COMPRA", "VALOR", "DESCONTO", "ALIQUOTA_ICMS", "ALIQUOTA_IPI"}) {
        const QString nome = QString::fromLatin1(campo);
        const int casas = nome == QLatin1String("VALOR") ? 4 : nome == QLatin1String("QUANTIDADE_COMPRA") ? 3 : 2;
        d.setValueSetter(nome, [this, nome, casas](db::Field, const db::Typed& t) -> QVariant {
            const bool quantidadeOuPreco = nome == QLatin1String("QUANTIDADE_COMPRA") || nome == QLatin1String("VALOR");
            Item item = itemAtual();
            const double arredondado = os::roundHalfAway(quantidadeOuPreco ? NumeroNaoNegativo(t) : t.number(), casas);
            if (nome == QLatin1String("QUANTIDADE_COMPRA"))
                item.linha.quantidadeCompra = arredondado;
            else if (nome == QLatin1String("VALOR"))
                item.linha.valor = arredondado;
            else if (nome == QLatin1String("DESCONTO"))
                item.linha.desconto = arredondado;
            // The consumption quantity and the total follow what is typed.
            trquery1->ensureActive();
            const std::optional<Material> m = LerMaterial(*trquery1, EmpresaAtual, item.materiaPrima);
            if (m)
                item.linha.quantidadeConsumo =
                    QuantidadeConsumo(parametros_.usaUnidadeConsumo, m->unidadeConversao, item.linha.quantidadeCompra);
            item.linha.total = TotalLinha(item.linha.valor, item.linha.quantidadeConsumo, item.linha.desconto);
            dbitens->dados.field(QStringLiteral("QUANTIDADE_CONSUMO")).setValue(item.linha.quantidadeConsumo);
            dbitens->dados.field(QStringLiteral("TOTAL")).setValue(item.linha.total);
            return arredondado;
        });
    }
    d.setTextSetter(QStringLiteral("STATUS"), [](db::Field, const QString& t) -> QVariant { return StatusDigitado(t); });
    // The cell's editor takes no more than the column holds.
    for (const char* campo : {"DESCRICAO", "UNIDADE_COMPRA", "UNIDADE_CONSUMO", "OBSERVACAO"})
        d.setTextSetter(QString::fromLatin1(campo), [](db::Field, const QString& t) -> QVariant {
            return db::textOrNull(MaiusculasComAcentos(t.trimmed()));
        });
    g->definirColunas(colunasDaGrade(parametros_, parametros_.tipoPreco == QStringLiteral("Último Custo")));
    const QString colunaMaterial = parametros_.usaReferencia ? QStringLiteral("REFERENCIA") : QStringLiteral("MATERIA_PRIMA");
    ColunaMaterialCompra(
        *g, *this, telaPedidoCompra, PedidoPesquisaMaterialCompra(),
        [this](int codigo) {
            // The lookup lists materials only: its choice goes through the lookup's own acceptance.
            Item item = itemAtual();
            trquery1->ensureActive();
            const MaterialAplicado m =
                AplicarMaterial(*trquery1, item, QString::number(codigo), EntradaMaterial::Pesquisa, parametros_);
            if (!m.mensagem.isEmpty())
                MensagemAtencao(m.mensagem);
            definirItem(item);
        },
        colunaMaterial);
    g->colunaCodigo(QStringLiteral("NATUREZA_OPERACAO"), [this] {
        PedidoPesquisa p;
        p.modo = QStringLiteral("n");
        p.indiceNome = QStringLiteral("IDXDESCRICAO_NATUREZA");
        p.indiceAlternativo = QStringLiteral("IDXDESCRICAO_NATUREZA");
        RespostaPesquisa r = PesquisarDaTela(windowTitle(), p, QStringLiteral("Tfrmcons_natureza_operacao"));
        const QString codigo = r.texto.trimmed();
        return codigo.size() >= 1 && codigo.size() <= 10 ? codigo : QString();
    });
    for (const char* campo : {"QUANTIDADE_COMPRA", "VALOR", "DESCONTO", "ALIQUOTA_ICMS", "ALIQUOTA_IPI"})
        g->colunaDecimal(QString::fromLatin1(campo));
    g->colunasPuladas = colunasCalculadas + colunasDoMaterial;
    g->pularAoEntrar = true;
    g->colunaRetorno(QStringLiteral("NATUREZA_OPERACAO"), colunaMaterial);
    g->colunaRetorno(QStringLiteral("QUANTIDADE_COMPRA"), QStringLiteral("NATUREZA_OPERACAO"));
    g->colunaRetorno(QStringLiteral("VALOR"), QStringLiteral("QUANTIDADE_COMPRA"));
    g->colunaSubida = colunaMaterial;
    g->destinoSubida = nullptr;
    g->modelo->setRowForeground(g->modelo->colorWhen(QStringLiteral("STATUS"), Cancelado));

    // The order's figures under the lines.
    auto* totais = new QGridLayout;
    layout->addLayout(totais);
    const auto figura = [this, pagina, totais](const QString& rotulo, const QString& coluna, int linha, int col,
                                               const QString& formato, bool leitura) {
        auto* e = new ui::DataLineEdit(pagina);
        e->setObjectName(QStringLiteral("edt") + coluna.toLower());
        e->bind(dsquery, coluna);
        formatarNumero(e, formato, QString(formato).remove(QLatin1Char(',')));
        if (leitura) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        totais->addWidget(new QLabel(rotulo, pagina), linha, col * 2);
        totais->addWidget(e, linha, col * 2 + 1);
        return e;
    };
    edtvalor_despesa = figura(QStringLiteral("Despesas"), QStringLiteral("VALOR_DESPESA"), 0, 0, QStringLiteral(",0.00"), false);
    edtvalor_frete = figura(QStringLiteral("Valor Frete"), QStringLiteral("VALOR_FRETE"), 1, 0, QStringLiteral(",0.00"), false);
    figura(QStringLiteral("Peso Bruto"), QStringLiteral("PESO_BRUTO"), 0, 1, QStringLiteral(",0.00000"), true);
    figura(QStringLiteral("Peso Líquido"), QStringLiteral("PESO_LIQUIDO"), 1, 1, QStringLiteral(",0.00000"), true);
    figura(QStringLiteral("Quantidade"), QStringLiteral("QUANTIDADE"), 0, 2, QStringLiteral(",0.000"), true);
    figura(QStringLiteral("Base ICMS"), QStringLiteral("BASE_ICMS"), 1, 2, QStringLiteral(",0.00"), true);
    figura(QStringLiteral("Valor ICMS"), QStringLiteral("VALOR_ICMS"), 0, 3, QStringLiteral(",0.00"), true);
    figura(QStringLiteral("Base IPI"), QStringLiteral("BASE_IPI"), 1, 3, QStringLiteral(",0.00"), true);
    figura(QStringLiteral("Valor IPI"), QStringLiteral("VALOR_IPI"), 0, 4, QStringLiteral(",0.00"), true);
    figura(QStringLiteral("Base ST"), QStringLiteral("BASE_ST"), 1, 4, QStringLiteral(",0.00"), true);
    figura(QStringLiteral("Valor ST"), QStringLiteral("VALOR_ST"), 0, 5, QStringLiteral(",0.00"), true);
    edttotal_materia_prima =
        figura(QStringLiteral("Total Produtos"), QStringLiteral("TOTAL_MATERIA_PRIMA"), 1, 5, QStringLiteral(",0.00"), true);
    edttotal = figura(QStringLiteral("Total Pedido"), QStringLiteral("TOTAL"), 0, 6, QStringLiteral(",0.00"), true);
    QFont negrito = edttotal->font();
    negrito.setBold(true);
    edttotal->setFont(negrito);
    lbusuario = new QLabel(pagina);
    lbusuario->setObjectName(QStringLiteral("lbusuario"));
    totais->addWidget(lbusuario, 1, 12, 1, 2);
    g->destinoSaida = edtvalor_frete;
    g->colunaSaida = QStringLiteral("QUANTIDADE_COMPRA");
    g->saiNoEnter = [this] { return dbitens->dados.field(QStringLiteral("MATERIA_PRIMA")).isNull(); };
    g->definirTeclas(keys());
    // Enter in an empty due day (past the first) goes on to the lines.
    for (int i = 1; i < edtdias.size(); ++i) {
        ui::DataLineEdit* dia = edtdias[i];
        const auto enter = [this, dia] {
            if ((QStringLiteral("0") + dia->text().trimmed()).toInt() != 0) {
                keys().moveFocus(true);
                return;
            }
            pc->setCurrentIndex(0);
            dbitens->setFocus(Qt::TabFocusReason);
        };
        keys().addAction({Qt::Key_Return, Qt::NoModifier, enter, false, dia});
        keys().addAction({Qt::Key_Enter, Qt::KeypadModifier, enter, false, dia});
    }
}

void Tfrmmov_pedido_compra::montarArquivos(QWidget* pagina)
{
    auto* layout = new QVBoxLayout(pagina);
    dbarquivos = new GradeDetalhe(*trquery1, pagina);
    dbarquivos->setObjectName(QStringLiteral("dbarquivos"));
    layout->addWidget(dbarquivos);
    GradeDetalhe* g = dbarquivos;
    g->perguntaExclusao = QStringLiteral("Confirma a exclusão do arquivo?");
    g->novaLinhaAposExcluir = false;
    auto& d = g->dados;
    d.setSelectSql(QStringLiteral("SELECT EMPRESA, NUMERO, SEQ, DATA, NOME_ARQUIVO FROM IT_PEDIDO_COMPRA_ARQUIVO "
                                  "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO ORDER BY EMPRESA, NUMERO, SEQ"));
    d.setDeleteSql(QStringLiteral("DELETE FROM IT_PEDIDO_COMPRA_ARQUIVO "
                                  "WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ"));
    // Rows come only from a file taken (F4): a row without one is never stored.
    d.gravarLinha = [](bool, const DadosGradeDetalhe::ValorLinha&, const DadosGradeDetalhe::DefinirValorLinha&) {
        MensagemAtencao(QStringLiteral("Informe o arquivo para poder salvar."), true);
    };
    g->linhaIntocada = [](const db::RecordSet&) { return true; };
    // Entering the grid stores the order and opens a row for the next file.
    g->aoEntrar = [this] {
        if (!gravarAntesDasGrades())
            return false;
        dbarquivos->novaLinha();
        return true;
    };
    // The action cells: "Buscar" takes a file for the row being added,
    // "Abrir" opens the row's file.
    ui::ColumnSpec buscar{QStringLiteral("PROCURAR"), QStringLiteral("Buscar"), 50};
    buscar.icon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    buscar.iconClick = [this](int linha) {
        if (dbarquivos->dados.state() == db::DatasetState::Insert && linha == dbarquivos->modelo->currentRow())
            anexarArquivo();
    };
    ui::ColumnSpec abrir{QStringLiteral("ABRIR"), QStringLiteral("Abrir"), 50};
    abrir.icon = style()->standardIcon(QStyle::SP_FileIcon);
    abrir.iconClick = [this](int linha) {
        dbarquivos->modelo->setCurrentRow(linha);
        abrirAnexo();
    };
    g->definirColunas({
        {QStringLiteral("SEQ"), QStringLiteral("Seq."), 50, Qt::AlignCenter, {}, {}, {}, true},
        {QStringLiteral("NOME_ARQUIVO"), QStringLiteral("Nome do Arquivo"), 500, {}, {}, {}, {}, true},
        buscar,
        abrir,
    });
    g->colunaCodigo(
        QStringLiteral("NOME_ARQUIVO"),
        [this] {
            anexarArquivo();
            return QString();
        },
        [this] {
            abrirAnexo();
            return QString();
        });
    g->definirTeclas(keys());
}

void Tfrmmov_pedido_compra::montarBotoes()
{
    btnfaturar = adicionarBotao(QStringLiteral("Faturar"), QStringLiteral("btnfaturar"), nullptr);
    btnfaturar->setFocusPolicy(Qt::ClickFocus);
    btnliberar = adicionarBotao(QStringLiteral("Liberar"), QStringLiteral("btnliberar"), btnGravar);
    btnestorno = adicionarBotao(QStringLiteral("Estorno"), QStringLiteral("btnestorno"), btnliberar);
    btncancelar = adicionarBotao(QStringLiteral("&Cancelar"), QStringLiteral("btncancelar"), btnExcluir);
    btnimprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"), btncancelar);
    declareAction(QStringLiteral("faturar"), {[this](ui::Trigger) { faturar(); }, btnfaturar});
    declareAction(QStringLiteral("liberar"), {[this](ui::Trigger t) { liberar(t); }, btnliberar});
    declareAction(QStringLiteral("estorno"), {[this](ui::Trigger) { estornar(); }, btnestorno});
    declareAction(QStringLiteral("cancelar"), {[this](ui::Trigger) { cancelarPedido(); }, btncancelar});
    declareAction(QStringLiteral("imprimir"), {[this](ui::Trigger t) { imprimir(t); }, btnimprimir});
    declareAction(QStringLiteral("duplicar"), {[this](ui::Trigger) { duplicar(); }, nullptr, Qt::Key_F12, true});
    declareAction(QStringLiteral("ajuda_teclas"), {[this](ui::Trigger) {
                                                       RestaurarTelaAtiva restaurar{windowTitle()};
                                                       AbrirFormulario(QStringLiteral("Tfrmajuda_tecla_funcao"), nullptr,
                                                                       true);
                                                   },
                                                   nullptr, Qt::Key_F1});
}

void Tfrmmov_pedido_compra::iniciarRegistro()
{
    limpar();
    // A user responsible for releases meets the orders waiting for release
    // once after the menu privileges were applied.
    if (!LiberacaoPedidoCompra.isEmpty()) {
        pesquisar();
        LiberacaoPedidoCompra.clear();
    }
}

void Tfrmmov_pedido_compra::prepararTela()
{
    // A hidden button keeps its place in the row: only one of the two shows.
    btnestorno->hide();
}

// ---- Header ---------------------------------------------------------------------

void Tfrmmov_pedido_compra::aplicarFornecedor(const QVariant& codigo)
{
    trquery1->ensureActive();
    db::Query q(*trquery1, QStringLiteral(
                               "SELECT F.NOME, F.ENDERECO, F.BAIRRO, F.CNPJ_CPF, F.IE_RG, F.FONE, F.CONTATO_VENDA, "
                               "F.REPRESENTANTE, F.NATUREZA_OPERACAO, C.NOME AS CIDADE_NOME, C.ESTADO "
                               "FROM FORNECEDOR F LEFT JOIN CIDADE C ON C.CADASTRO = F.CIDADE "
                               "WHERE F.EMPRESA = :EMPRESA AND F.CADASTRO = :C"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), codigo.toInt());
    q.open();
    if (!query1->isEditing())
        query1->edit();
    const auto definir = [this](const char* coluna, const QVariant& v) {
        query1->field(QString::fromLatin1(coluna)).setValue(v);
    };
    if (q.isEmpty()) {
        for (const char* c : {"FORNECEDOR", "REPRESENTANTE", "NATUREZA_OPERACAO"})
            definir(c, QVariant());
        lbfornecedor_dados->clear();
        dsquery->reload();
        return;
    }
    const auto t = [&q](const char* c) {
        const db::Field f = q.field(QString::fromLatin1(c));
        return f.asString().trimmed();
    };
    lbfornecedor_dados->setText(dadosFornecedor(t("ENDERECO"), t("BAIRRO"), t("CIDADE_NOME"), t("ESTADO"), t("CNPJ_CPF"),
                                                t("IE_RG"), t("FONE")));
    definir("CONTATO", t("CONTATO_VENDA").isEmpty() ? QVariant() : QVariant(t("CONTATO_VENDA")));
    definir("REPRESENTANTE", q.field(QStringLiteral("REPRESENTANTE")).value());
    definir("NATUREZA_OPERACAO", t("NATUREZA_OPERACAO").isEmpty() ? QVariant() : QVariant(t("NATUREZA_OPERACAO")));
    const std::optional<Fornecedor> f = LerFornecedor(*trquery1, EmpresaAtual, codigo.toInt());
    if (f) {
        const std::optional<double> aliquota =
            AliquotaIcmsFornecedor(*f, parametros_.estadoEmpresa, LerAliquotaEstado(*trquery1, EmpresaAtual, f->estado));
        if (aliquota)
            definir("ALIQUOTA_ICMS", *aliquota);
    }
    dsquery->reload();
    emit dsquery->rowLoaded();
}

void Tfrmmov_pedido_compra::aplicarNatureza()
{
    const QString natureza = edtnatureza->codeEdit()->text().trimmed().toUpper();
    if (natureza.isEmpty())
        return;
    trquery1->ensureActive();
    const NaturezaLinha n = LerNatureza(*trquery1, EmpresaAtual, natureza);
    if (!n.existe)
        return; // the reference field clears an unknown code itself
    const std::optional<Fornecedor> f = LerFornecedor(*trquery1, EmpresaAtual, inteiro("FORNECEDOR"));
    const bool temAliquota = f && LerAliquotaEstado(*trquery1, EmpresaAtual, f->estado).has_value();
    if (const auto recusa = RecusaNaturezaEstado(f, temAliquota, parametros_.estadoEmpresa, natureza)) {
        MensagemAtencao(*recusa);
        if (!query1->isEditing())
            query1->edit();
        query1->field(QStringLiteral("NATUREZA_OPERACAO")).setNull();
        dsquery->reload();
        emit dsquery->rowLoaded();
    }
}

bool Tfrmmov_pedido_compra::verificarCampos()
{
    dsquery->storeAll();
    const QString status = texto("STATUS");
    if (!status.isEmpty() && !AcaoPermitida(status, AcaoPedido::Gravar)) {
        MensagemAtencao(QStringLiteral("Pedido de Compra ") + status +
                        QStringLiteral(". Impossível Alterar o referido Pedido de Compra..."));
        desfazerAlteracoes();
        focar(edtnumero);
        return false;
    }
    const auto exigir = [this](const char* coluna, const QString& rotulo, QWidget* foco) {
        const db::Field f = query1->field(QString::fromLatin1(coluna));
        if (!CampoTextoObrigatorio(f.asString(), rotulo))
            return true;
        FocarNaPagina(foco);
        return false;
    };
    if (!exigir("FORNECEDOR", QStringLiteral("Fornecedor do Pedido"), edtfornecedor->codeEdit()))
        return false;
    if (query1->field(QStringLiteral("EMISSAO")).isNull()) {
        MensagemAtencao(QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."));
        FocarNaPagina(edtemissao);
        return false;
    }
    if (!exigir("TIPO_FRETE", QStringLiteral("Tipo do Frete do Pedido"), edttipo_frete->codeEdit()))
        return false;
    if (parametros_.obrigaTransportadora &&
        !exigir("TRANSPORTADORA", QStringLiteral("Transportadora do Pedido"), edttransportadora->codeEdit()))
        return false;
    const ui::Trigger origem = origemGravacao();
    if ((origem == ui::Trigger::Button || origem == ui::Trigger::Key) && inteiro("DIAS_01") == 0 &&
        !texto("NATUREZA_OPERACAO").isEmpty()) {
        db::Query q(*trquery1, QStringLiteral("SELECT GERA_DUPLICATA FROM NATUREZA_OPERACAO "
                                              "WHERE EMPRESA = :EMPRESA AND CADASTRO = :C"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setString(QStringLiteral("C"), texto("NATUREZA_OPERACAO"));
        q.open();
        if (!q.isEmpty() && q.field(0).asString().trimmed() == QLatin1String("2") &&
            Confirmar(QStringLiteral("Não foram informados Vencimentos para o Pedido de Compra. Deseja Informar? "))) {
            FocarNaPagina(edtdias.first());
            return false;
        }
    }
    if (!query1->isEditing())
        query1->edit();
    query1->field(QStringLiteral("USUARIO_SISTEMA")).setInt(UsuarioAtual);
    return true;
}

void Tfrmmov_pedido_compra::aposGravar(const QVariant& codigo)
{
    gravandoPeloBotao_ = origemGravacao() == ui::Trigger::Button || origemGravacao() == ui::Trigger::Key;
    if (gravandoPeloBotao_ && !relendo_) {
        NumeroDocumento = codigo.toInt();
        imprimir(ui::Trigger::Program);
    }
    gravandoPeloBotao_ = false;
}

bool Tfrmmov_pedido_compra::gravarAntesDasGrades()
{
    if (!query1->isActive())
        return false;
    const QString status = texto("STATUS");
    if (pedidoGravado() && status != Pendente)
        return true; // a stored order left "Pendente": its lines are shown as they are
    return GravarAntesDaGrade(*this);
}

bool Tfrmmov_pedido_compra::podeExcluir()
{
    const QString status = texto("STATUS");
    if (AcaoPermitida(status, AcaoPedido::Excluir))
        return true;
    MensagemAtencao(QStringLiteral("Pedido de Compra ") + status +
                    QStringLiteral(". Impossível Excluir o referido Pedido de Compra..."));
    focar(edtnumero);
    return false;
}

void Tfrmmov_pedido_compra::excluirDetalhes(db::Transaction& tr)
{
    // The attached files stay in their folder: only the rows go.
    for (const char* tabela : {"IT_PEDIDO_COMPRA", "IT_PEDIDO_COMPRA_ARQUIVO"}) {
        db::Query q(tr, QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO")
                            .arg(QString::fromLatin1(tabela)));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("NUMERO"), inteiro("NUMERO"));
        q.execute();
    }
}

QString Tfrmmov_pedido_compra::referenciaLog(const QVariant& codigo) const
{
    return QStringLiteral("Nr. Pedido ") + codigo.toString();
}

QString Tfrmmov_pedido_compra::observacaoLog() const
{
    return edtfornecedor->descriptionText().trimmed() + QStringLiteral(" ( ") + QString::number(inteiro("FORNECEDOR")) +
           QStringLiteral(" )");
}

void Tfrmmov_pedido_compra::registroCarregado()
{
    const int numero = pedidoGravado() ? inteiro("NUMERO") : 0;
    const auto parametros = [numero, this](db::Query& q) {
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("NUMERO"), numero);
        if (q.sql().contains(QLatin1String(":ULTIMO")))
            q.setInt(QStringLiteral("ULTIMO"), parametros_.tipoPreco == QStringLiteral("Último Custo") ? 1 : 0);
    };
    // After a line store the lines on the grid are already what was stored.
    if (!aposLinha_ || numero != linhasDoPedido_) {
        dbitens->reabrir(parametros);
        dbarquivos->reabrir(parametros);
        linhasDoPedido_ = numero;
    }
    const QString status = texto("STATUS");
    pnstatus->setText(status);
    const bool cancelado = status == Cancelado;
    lbmotivo_cancelamento->setVisible(cancelado);
    lbmotivo_cancelamento->setText(cancelado ? QStringLiteral("Motivo do Cancelamento do Pedido: ") +
                                                   texto("MOTIVO_CANCELAMENTO")
                                             : QString());
    // Lines of a cancelled or billed order are read-only.
    const bool linhasFixas = status == Cancelado || status == Faturado;
    dbitens->setEditTriggers(linhasFixas ? QAbstractItemView::NoEditTriggers
                                         : QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                               QAbstractItemView::EditKeyPressed);
    // A new order shows who is typing it.
    QString usuario = pedidoGravado() ? QString() : NomeUsuario.trimmed();
    if (pedidoGravado() && inteiro("USUARIO_SISTEMA") > 0)
        usuario = NomeUsuarioDaEmpresa(*trquery1, EmpresaAtual, inteiro("USUARIO_SISTEMA"));
    lbusuario->setText(QStringLiteral("Usuário: ") + usuario);
    QString dados;
    if (pedidoGravado()) {
        trquery1->ensureActive();
        db::Query q(*trquery1, QStringLiteral(
                                   "SELECT F.ENDERECO, F.BAIRRO, F.CNPJ_CPF, F.IE_RG, F.FONE, C.NOME, C.ESTADO "
                                   "FROM FORNECEDOR F LEFT JOIN CIDADE C ON C.CADASTRO = F.CIDADE "
                                   "WHERE F.EMPRESA = :EMPRESA AND F.CADASTRO = :C"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("C"), inteiro("FORNECEDOR"));
        q.open();
        if (!q.isEmpty()) {
            QStringList d;
            for (int i = 0; i < 7; ++i)
                d << q.field(i).asString().trimmed();
            dados = dadosFornecedor(d[0], d[1], d[5], d[6], d[2], d[3], d[4]);
        }
    }
    lbfornecedor_dados->setText(dados);
    AtualizarBotoesLiberacao();
    if (!pedidoGravado()) {
        if (!query1->isEditing())
            query1->edit();
        query1->field(QStringLiteral("EMISSAO")).setValue(QDateTime(HojeEstacao(), QTime()));
        query1->field(QStringLiteral("USUARIO_SISTEMA")).setInt(UsuarioAtual);
        dsquery->reload();
    }
}

void Tfrmmov_pedido_compra::relerCabecalho(bool aposLinha)
{
    const int numero = inteiro("NUMERO");
    QWidget* foco = QApplication::focusWidget();
    relendo_ = true;
    aposLinha_ = aposLinha;
    {
        ui::LoadingGuard guarda(*dsquery);
        if (query1->isEditing())
            query1->cancel();
    }
    carregar(numero);
    relendo_ = false;
    aposLinha_ = false;
    if (foco && QApplication::focusWidget() != foco)
        foco->setFocus(Qt::OtherFocusReason);
}

// ---- Lines ------------------------------------------------------------------------

Item Tfrmmov_pedido_compra::itemAtual() const
{
    Item item;
    LerColunasItem(item, [this](const QString& c) { return dbitens->dados.field(c).value(); });
    item.empresa = EmpresaAtual;
    item.numero = inteiro("NUMERO");
    return item;
}

void Tfrmmov_pedido_compra::definirItem(const Item& item, const QString& exceto)
{
    auto& d = dbitens->dados;
    EscreverColunasItem(item, [&d, &exceto](const QString& c, const QVariant& v) {
        if (c == exceto || c == QLatin1String("EMPRESA") || c == QLatin1String("NUMERO") || c == QLatin1String("SEQ"))
            return;
        db::Field f = d.field(c);
        if (f.value() != v)
            f.setValue(v);
    });
}

QString Tfrmmov_pedido_compra::perguntaLinhaLiberado(const QString& acao) const
{
    // Changing or deleting a line of a released order takes the release
    // back: the content released is no longer the order's.
    if (texto("STATUS") != Liberado)
        return QString();
    return QStringLiteral("O Pedido está Liberado. %1 o item retorna o Pedido para \"Pendente\". Confirma?").arg(acao);
}

bool Tfrmmov_pedido_compra::podeGravarLinha()
{
    if (dbitens->dados.state() == db::DatasetState::Insert)
        return true;
    const QString pergunta = perguntaLinhaLiberado(QStringLiteral("Alterar"));
    return pergunta.isEmpty() || Confirmar(pergunta);
}

void Tfrmmov_pedido_compra::faturar()
{
    if (!pedidoGravado())
        return;
    const int numero = inteiro("NUMERO");
    if (!Confirmar(QStringLiteral("Deseja realmente faturar todos os itens deste pedido?")))
        return;
    if (!FaturarPedidoCompra(dm->Interbase, EmpresaAtual, numero)) {
        MensagemAtencao(QStringLiteral("Pedido de Compra ") + texto("STATUS") +
                        QStringLiteral(". Impossível Alterar o referido Pedido de Compra..."));
        return;
    }
    GravarLogSistema(UsuarioAtual, TelaAtual, referenciaLog(numero), QStringLiteral("Alteração"), observacaoLog());
    relerCabecalho();
}

// ---- Release, reversal, cancellation, duplication ---------------------------------

void Tfrmmov_pedido_compra::AtualizarBotoesLiberacao()
{
    const bool responsavel = [] {
        if (!dm || !dm->qrusuario || !dm->qrusuario->isActive() || !dm->qrusuario->hasField(QStringLiteral("RESP_LIBERACAO_PEDIDO_COMPRA")))
            return false;
        return dm->qrusuario->field(QStringLiteral("RESP_LIBERACAO_PEDIDO_COMPRA")).asString().trimmed() == QLatin1String("2");
    }();
    const BotoesLiberacao b = BotoesLiberacaoPedido(texto("STATUS"), parametros_.usaLiberacao, responsavel);
    btnliberar->setEnabled(b.habilitados);
    btnestorno->setEnabled(b.habilitados);
    btnliberar->setVisible(b.liberarVisivel);
    btnestorno->setVisible(!b.liberarVisivel);
}

void Tfrmmov_pedido_compra::liberar(ui::Trigger origem)
{
    if (!btnliberar->isEnabled())
        return;
    if (origem == ui::Trigger::Button) {
        relendo_ = true; // no printing offered by this save
        const bool gravou = GravarAntesDaGrade(*this);
        relendo_ = false;
        if (!gravou)
            return;
    }
    if (!pedidoGravado())
        return;
    const QString status = texto("STATUS");
    if (status != Pendente) {
        MensagemAtencao(QStringLiteral("O Pedido do Fornecedor ") + edtfornecedor->descriptionText().trimmed() +
                        QStringLiteral(" encontra-se com o Status ") + status +
                        QStringLiteral("\r\rSomente é Possível Liberar Pedidos com o Status \"Pendente\". Verifique..."));
        return;
    }
    if (!Confirmar(QStringLiteral("Desejas Realmente Liberar o Pedido ? ")) || !senhaLiberacao())
        return;
    const int numero = inteiro("NUMERO");
    if (!LiberarPedidoCompra(dm->Interbase, EmpresaAtual, numero, UsuarioAtual, AgoraEstacao())) {
        MensagemAtencao(QStringLiteral("Somente é Possível Liberar Pedidos com o Status \"Pendente\". Verifique..."));
        relerCabecalho();
        return;
    }
    GravarLogSistema(UsuarioAtual, TelaAtual, referenciaLog(numero) + QStringLiteral(" Liberado"),
                     QStringLiteral("Alteração"), observacaoLog());
    limpar();
}

void Tfrmmov_pedido_compra::estornar()
{
    if (!btnestorno->isEnabled())
        return;
    const QVariant mostrado = pedidoGravado() ? QVariant(inteiro("NUMERO")) : QVariant();
    if (!mostrado.isValid()) {
        limpar();
        MensagemAtencao(QStringLiteral("Registro a ser estornado não definido. Pressione F4 para consultar"));
        return;
    }
    relerCabecalho();
    if (!pedidoGravado()) {
        MensagemAtencao(QStringLiteral("Registro a ser estornado não definido. Pressione F4 para consultar"));
        focar(edtnumero);
        return;
    }
    const QString status = texto("STATUS");
    if (status != Liberado) {
        MensagemAtencao(QStringLiteral("O Pedido do Fornecedor ") + edtfornecedor->descriptionText().trimmed() +
                        QStringLiteral(" encontra-se com o Status ") + status +
                        QStringLiteral("\r\rSomente é Possível Estornar Pedidos com o Status \"Liberado\". Verifique..."));
        return;
    }
    if (!Confirmar(QStringLiteral("Desejas Realmente Estornar o Pedido Liberado ? ")) || !senhaLiberacao())
        return;
    const int numero = mostrado.toInt();
    if (!EstornarPedidoCompra(dm->Interbase, EmpresaAtual, numero)) {
        relerCabecalho();
        return;
    }
    GravarLogSistema(UsuarioAtual, TelaAtual, referenciaLog(numero) + QStringLiteral(" Estornado"),
                     QStringLiteral("Alteração"), observacaoLog());
    limpar();
}

void Tfrmmov_pedido_compra::cancelarPedido()
{
    const int numero = pedidoGravado() ? inteiro("NUMERO") : codigoDigitado();
    if (numero > 0)
        relerCabecalho();
    if (numero <= 0 || !pedidoGravado()) {
        MensagemAtencao(QStringLiteral("Nº do Pedido de Compra não Informado ou Inexistente. Verifique..."));
        limpar();
        return;
    }
    const QString status = texto("STATUS");
    if (status == Cancelado) {
        MensagemAtencao(QStringLiteral("O Pedido de Compra já se encontra Cancelado. Verifique..."));
        return;
    }
    if (status == Liberado) {
        const bool responsavel = dm && dm->qrusuario && dm->qrusuario->isActive() &&
                                 dm->qrusuario->hasField(QStringLiteral("RESP_LIBERACAO_PEDIDO_COMPRA")) &&
                                 dm->qrusuario->field(QStringLiteral("RESP_LIBERACAO_PEDIDO_COMPRA")).asString().trimmed() ==
                                     QLatin1String("2");
        if (!responsavel || !senhaLiberacao())
            return;
    }
    const QString motivo = motivoCancelamento().trimmed();
    if (motivo.isEmpty()) {
        MensagemAtencao(QStringLiteral("Motivo do Cancelamento do Pedido de Compra não Informado"));
        return;
    }
    if (!CancelarPedidoCompra(dm->Interbase, EmpresaAtual, numero, motivo)) {
        relerCabecalho();
        return;
    }
    GravarLogSistema(UsuarioAtual, TelaAtual, referenciaLog(numero), QStringLiteral("Alteração"),
                     observacaoLog() + QStringLiteral(". Cancelamento do Pedido."));
    limpar();
}

void Tfrmmov_pedido_compra::duplicar()
{
    const int numero = pedidoGravado() ? inteiro("NUMERO") : 0;
    NumeroDocumento = numero;
    if (numero > 0)
        relerCabecalho();
    if (numero <= 0 || !pedidoGravado()) {
        MensagemAtencao(QStringLiteral("Pedido de Compra não Informado ou Inexistente. Verifique..."));
        limpar();
        return;
    }
    if (!Confirmar(QStringLiteral("Deseja realmente Duplicar o Pedido de Compra?")))
        return;
    try {
        DuplicarPedidoCompra(dm->Interbase, EmpresaAtual, numero, HojeEstacao(), UsuarioAtual);
    } catch (const db::Error&) {
        MensagemAtencao(QStringLiteral("Não foi possível duplicar o registro, \rele está sendo utilizado por outro "
                                       "usuário.\r Tente novamente."));
        return;
    }
    MensagemAtencao(QStringLiteral("Pedido Duplicado com sucesso."));
    limpar();
}

// ---- Attachments ---------------------------------------------------------------

void Tfrmmov_pedido_compra::anexarArquivo()
{
    if (!pedidoGravado())
        return;
    const QString origem = escolherArquivo();
    if (origem.isEmpty())
        return;
    try {
        AnexarArquivoPedidoCompra(dm->Interbase, PastaServidor, EmpresaAtual, inteiro("NUMERO"), origem, AgoraEstacao());
    } catch (const std::exception& e) {
        MensagemAtencao(QStringLiteral("Erro ao salvar o arquivo selecionado: \n\n") + QString::fromUtf8(e.what()));
        return;
    }
    registroCarregado();
    dbarquivos->setFocus(Qt::OtherFocusReason);
}

void Tfrmmov_pedido_compra::abrirAnexo()
{
    if (!pedidoGravado() || dbarquivos->dados.isEmpty())
        return;
    const db::Field f = dbarquivos->dados.field(QStringLiteral("NOME_ARQUIVO"));
    const QString nome = f.asString().trimmed();
    if (nome.isEmpty())
        return;
    const QString pasta = PastaAnexosPedidoCompra(PastaServidor, EmpresaAtual, inteiro("NUMERO"));
    const std::optional<QString> caminho = CaminhoAnexo(pasta, nome);
    if (!caminho || !QFileInfo::exists(*caminho)) {
        MensagemAtencao(QStringLiteral("Arquivo não encontrado, verifique o caminho e tente novamente: \n\n") +
                        QDir(pasta).filePath(nome));
        return;
    }
    if (AnexoExecutavel(*caminho) &&
        !Confirmar(QStringLiteral("O arquivo ") + nome +
                   QStringLiteral(" pode executar um programa neste computador. Deseja realmente abri-lo?")))
        return;
    abrirArquivo(*caminho);
}

// ---- Printing ------------------------------------------------------------------

void Tfrmmov_pedido_compra::imprimir(ui::Trigger origem)
{
    if (!Confirmar(QStringLiteral("Desejas Imprimir o Pedido do Fornecedor ?")))
        return;
    // The order on the screen (or the one the save just stored), never a
    // number another screen left behind.
    const bool peloUsuario = origem != ui::Trigger::Program;
    int numero = pedidoGravado() ? inteiro("NUMERO") : peloUsuario ? 0 : NumeroDocumento;
    // The button saves what was typed first, a new order too; a released or
    // billed order is printed as stored.
    const QString status = texto("STATUS");
    if (peloUsuario && status != Liberado && status != Faturado) {
        relendo_ = true;
        const bool gravou = GravarAntesDaGrade(*this);
        relendo_ = false;
        if (!gravou)
            return;
        numero = inteiro("NUMERO");
    }
    if (numero <= 0)
        return;
    NumeroDocumento = numero;
    PerguntarDestinoRelatorio(true, true, this);
    Tfrmimprimir_dos_cliente hub(this);
    hub.btnpedido_compraClick();
    NumeroDocumento = 0;
}
