#include "invoice_flow/umov_nota_fiscal_venda_alteracao.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "invoice_flow/umov_nota_fiscal_venda_vencimento.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "services/funcoes_negocio.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <memory>

namespace {

const QStringList colunasGravadasAlteracao{
    QStringLiteral("CONTATO"),
    QStringLiteral("NOTA_ENTRADA"),
    QStringLiteral("NUMERO_PEDIDO"),
    QStringLiteral("REPRESENTANTE"),
    QStringLiteral("NOME_REPRESENTANTE"),
    QStringLiteral("TIPO_COMISSAO"),
    QStringLiteral("COMISSAO"),
    QStringLiteral("BANCO"),
    QStringLiteral("NOME_BANCO"),
    QStringLiteral("INSTRUCAO_COBRANCA"),
    QStringLiteral("DESCRICAO_INSTRUCAO_COBRANCA"),
    QStringLiteral("CENTRO_CUSTO"),
    QStringLiteral("PLANO_CONTAS"),
};

// Shown only: an authorised NF-e's fiscal data does not change here.
const QStringList colunasMostradasAlteracao{
    QStringLiteral("CLIENTE"),         QStringLiteral("NOME_CLIENTE"),     QStringLiteral("ENDERECO_CLIENTE"),
    QStringLiteral("NUMERO_ENDERECO_CLIENTE"), QStringLiteral("BAIRRO_CLIENTE"), QStringLiteral("CEP_CLIENTE"),
    QStringLiteral("CIDADE_CLIENTE"),  QStringLiteral("ESTADO_CLIENTE"),   QStringLiteral("NATUREZA_OPERACAO"),
    QStringLiteral("DESCRICAO_NATUREZA_OPERACAO"), QStringLiteral("EMISSAO"), QStringLiteral("DATA_SAIDA"),
    QStringLiteral("HORA_SAIDA"),      QStringLiteral("STATUS"),           QStringLiteral("NSU_NOTA_FISCAL"),
    QStringLiteral("TRANSPORTADORA"),  QStringLiteral("NOME_TRANSPORTADORA"),
    QStringLiteral("PLACA"),           QStringLiteral("UF_PLACA"),         QStringLiteral("ESPECIE"),
    QStringLiteral("MARCA"),           QStringLiteral("NOME_MOTORISTA"),   QStringLiteral("VOLUME"),
    QStringLiteral("PESO_BRUTO"),      QStringLiteral("PESO_LIQUIDO"),     QStringLiteral("VALOR_FRETE"),
    QStringLiteral("VALOR_SEGURO"),    QStringLiteral("VALOR_DESPESA"),    QStringLiteral("TOTAL_PRODUTO"),
    QStringLiteral("VALOR_DESCONTO"),  QStringLiteral("TOTAL"),
};

CadastroCodigo pedidoVenda()
{
    CadastroCodigo c;
    c.tabela = QStringLiteral("PEDIDO_VENDA");
    c.colunaCodigo = QStringLiteral("NUMERO");
    c.colunaNome = QStringLiteral("NUMERO_PEDIDO");
    c.classeConsulta = QStringLiteral("Tfrmcons_pedido_venda");
    c.indiceNome = QStringLiteral("IDXEMISSAO_PEDIDO_VENDA");
    c.textoPesquisaNome = false;
    return c;
}

// An account code with no digit (the mask's dots alone) is no account.
bool semConta(const QString& plano)
{
    return std::none_of(plano.cbegin(), plano.cend(), [](QChar c) { return c.isDigit(); });
}

QVariant valorOuNulo(const db::Field& f) { return f.isNull() ? QVariant() : f.value(); }

} // namespace

Tfrmmov_nota_fiscal_venda_alteracao::Tfrmmov_nota_fiscal_venda_alteracao(QWidget* parent)
    : TelaNotaEmitida(QStringLiteral("frmmov_nota_fiscal_venda_alteracao"),
                      QStringLiteral("Alteração dos Dados da Emissão da Nota Fiscal..."),
                      [] {
                          DeclaracaoCadastro d =
                              DeclaracaoNotaEmitida(colunasGravadasAlteracao, colunasMostradasAlteracao);
                          d.limparCarregaUltimo = true;
                          d.mensagemCodigoInexistente = QStringLiteral("Nº da Nota Fiscal Inexistente. Verifique...");
                          return d;
                      }(),
                      parent)
{
    lbCadastro->setText(QStringLiteral("Nº Nota Fiscal"));
    edtserie = new QLineEdit(this);
    edtserie->setObjectName(QStringLiteral("edtserie"));
    edtserie->setMaximumWidth(60);
    edtserie->setText(SerieDocumento);
    linhaCodigo()->insertWidget(0, new QLabel(QStringLiteral("Série"), this));
    linhaCodigo()->insertWidget(1, edtserie);
    setTabOrder(edtserie, edtCadastro);
    connect(edtserie, &QLineEdit::editingFinished, this, [this] {
        // Another series: its last invoice.
        if (edtserie->text().trimmed() == SerieDocumento.trimmed())
            return;
        SerieDocumento = edtserie->text().trimmed();
        limpar();
    });

    ui::DataLineEdit* cliente = adicionarMostrado(QStringLiteral("Cliente"), QStringLiteral("CLIENTE"));
    juntarNaLinha(cliente, adicionarMostrado(QStringLiteral("Razão Social / Nome do Cliente"),
                                             QStringLiteral("NOME_CLIENTE")));
    lblendereco_cliente = new QLabel(this);
    lblendereco_cliente->setObjectName(QStringLiteral("lblendereco_cliente"));
    adicionarCampo(QStringLiteral("Endereço"), lblendereco_cliente);
    adicionarMostrado(QStringLiteral("Natureza"), QStringLiteral("DESCRICAO_NATUREZA_OPERACAO"));
    edtemissao = adicionarMostrado(QStringLiteral("Emissão"), QStringLiteral("EMISSAO"));
    juntarNaLinha(edtemissao, adicionarMostrado(QStringLiteral("Saída"), QStringLiteral("DATA_SAIDA")));
    ui::DataLineEdit* status = adicionarMostrado(QStringLiteral("Status"), QStringLiteral("STATUS"));
    status->setObjectName(QStringLiteral("edtstatus"));
    juntarNaLinha(edtemissao->parentWidget(), status);
    cbnota_entrada = adicionarMarcador(QStringLiteral("Nota Fiscal de Entrada"), QStringLiteral("NOTA_ENTRADA"));
    cbnota_entrada->setObjectName(QStringLiteral("cbnota_entrada"));
    juntarNaLinha(edtemissao->parentWidget(), cbnota_entrada);
    edttransportadora = adicionarMostrado(QStringLiteral("Transportadora"), QStringLiteral("TRANSPORTADORA"));
    juntarNaLinha(edttransportadora,
                  adicionarMostrado(QStringLiteral("Nome"), QStringLiteral("NOME_TRANSPORTADORA")));
    ui::DataLineEdit* placa = adicionarMostrado(QStringLiteral("Placa"), QStringLiteral("PLACA"));
    juntarNaLinha(placa, adicionarMostrado(QStringLiteral("Motorista"), QStringLiteral("NOME_MOTORISTA")));
    ui::DataLineEdit* totalProduto = adicionarMostrado(QStringLiteral("Total Produtos"), QStringLiteral("TOTAL_PRODUTO"));
    totalProduto->setDisplayFormat(QStringLiteral(",0.00"));
    ui::DataLineEdit* total = adicionarMostrado(QStringLiteral("Total da Nota"), QStringLiteral("TOTAL"));
    total->setDisplayFormat(QStringLiteral(",0.00"));
    juntarNaLinha(totalProduto, total);

    CampoReferencia pedido;
    pedido.cadastro = pedidoVenda();
    pedido.coluna = QStringLiteral("NUMERO_PEDIDO");
    pedido.rotulo = QStringLiteral("Nr. Pedido");
    pedido.modoPesquisa = QStringLiteral("s");
    pedido.textoPesquisaDescricao = false;
    edtnumero_pedido = adicionarReferencia(pedido);
    edtcontato = adicionarTexto(QStringLiteral("Contato"), QStringLiteral("CONTATO"));
    juntarNaLinha(edtnumero_pedido, edtcontato);

    CampoReferencia representante;
    representante.cadastro = cadastros::representanteVenda();
    representante.coluna = QStringLiteral("REPRESENTANTE");
    representante.rotulo = QStringLiteral("Representante");
    representante.aoSair = [this](const QVariant& codigo) { RepresentanteEscolhido(codigo); };
    representante.aoEscolher = representante.aoSair;
    edtrepresentante = adicionarReferencia(representante);
    edtcomissao = adicionarTexto(QStringLiteral("% Comissão"), QStringLiteral("COMISSAO"));
    edtcomissao->setDisplayFormat(QStringLiteral("0.00"));
    edtcomissao->setMaximumWidth(90);
    juntarNaLinha(edtrepresentante, edtcomissao);

    // The bank and the instruction keep their names on the invoice.
    const auto comNomeGuardado = [this](const CadastroCodigo& cadastro, const QString& coluna, const QString& rotulo,
                                        const QString& colunaNome) {
        auto campo = std::make_shared<ui::DataCodeEdit*>(nullptr);
        CampoReferencia r;
        r.cadastro = cadastro;
        r.coluna = coluna;
        r.rotulo = rotulo;
        r.aoSair = [this, campo, colunaNome](const QVariant& codigo) {
            if (!query1->isActive())
                return;
            if (!query1->isEditing())
                query1->edit();
            const QString nome = (*campo)->descriptionText().trimmed();
            if (codigo.isNull() || nome.isEmpty())
                query1->field(colunaNome).setNull();
            else
                query1->field(colunaNome).setString(nome.left(50));
        };
        r.aoEscolher = r.aoSair;
        *campo = adicionarReferencia(r);
        return *campo;
    };
    edtbanco = comNomeGuardado(cadastros::banco(), QStringLiteral("BANCO"), QStringLiteral("Banco"),
                               QStringLiteral("NOME_BANCO"));
    edtinstrucao_cobranca = comNomeGuardado(cadastros::instrucaoCobranca(), QStringLiteral("INSTRUCAO_COBRANCA"),
                                            QStringLiteral("Instrução"),
                                            QStringLiteral("DESCRICAO_INSTRUCAO_COBRANCA"));
    juntarNaLinha(edtbanco, edtinstrucao_cobranca);
    CampoReferencia centro;
    centro.cadastro = cadastros::centroCusto();
    centro.coluna = QStringLiteral("CENTRO_CUSTO");
    centro.rotulo = QStringLiteral("Centro de Custo");
    edtcentro_custo = adicionarReferencia(centro);
    edtplano_contas =
        adicionarPlanoContas(ReferenciaPlanoContas(QStringLiteral("PLANO_CONTAS"), QStringLiteral("Plano de Contas")));
    juntarNaLinha(edtcentro_custo, edtplano_contas);

    grdit_nota = new QTableWidget(0, 9, this);
    grdit_nota->setObjectName(QStringLiteral("grdit_nota"));
    grdit_nota->setHorizontalHeaderLabels({QStringLiteral("Seq"), QStringLiteral("Produto"),
                                           QStringLiteral("Descrição"), QStringLiteral("Un."), QStringLiteral("Lote"),
                                           QStringLiteral("Quantidade"), QStringLiteral("Valor"),
                                           QStringLiteral("Total"), QStringLiteral("% Comissão")});
    grdit_nota->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdit_nota->setFocusPolicy(Qt::NoFocus);
    grdit_nota->verticalHeader()->hide();
    grdit_nota->setMaximumHeight(140);
    adicionarCampo(QString(), grdit_nota);

    btnvencimento = adicionarBotao(QStringLiteral("Vencto"), QStringLiteral("btnvencimento"), btnGravar);
    // The due dates come after a save of the user's own.
    declareAction(QStringLiteral("vencimento"), {[this](ui::Trigger) { gravar(ui::Trigger::Button); }, btnvencimento});

    query1->aposEscrever = [this](bool) { gravarTitulos(*trquery1); };
}

ChaveParcelas Tfrmmov_nota_fiscal_venda_alteracao::chaveTitulos() const
{
    ChaveParcelas c;
    c.empresa = EmpresaAtual;
    c.documento = QStringLiteral("NF");
    c.cliente = textoNota(QStringLiteral("CLIENTE")).toInt();
    c.numero = textoNota(QStringLiteral("NUMERO")).toInt();
    c.serie = textoNota(QStringLiteral("SERIE")).toInt();
    return c;
}

bool Tfrmmov_nota_fiscal_venda_alteracao::lerNatureza(db::Transaction& tr, bool& geraComissao, bool& geraDuplicata)
{
    db::Query q(tr, QStringLiteral("SELECT GERA_COMISSAO, GERA_DUPLICATA FROM NATUREZA_OPERACAO WHERE EMPRESA = "
                                   ":EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setString(QStringLiteral("CADASTRO"), textoNota(QStringLiteral("NATUREZA_OPERACAO")));
    q.open();
    if (q.isEmpty())
        return false;
    geraComissao = q.field(0).asString() == QLatin1String("2");
    geraDuplicata = q.field(1).asString() == QLatin1String("2");
    return true;
}

void Tfrmmov_nota_fiscal_venda_alteracao::RepresentanteEscolhido(const QVariant& codigo)
{
    if (!query1->isActive())
        return;
    if (!query1->isEditing())
        query1->edit();
    auto f = [this](const char* c) { return query1->field(QLatin1String(c)); };
    std::optional<db::Query> registro;
    trquery1->ensureActive();
    if (!codigo.isNull() && codigo.toInt() > 0) {
        registro.emplace(*trquery1, QStringLiteral("SELECT NOME, COMISSAO, TIPO_COMISSAO FROM REPRESENTANTE_VENDA "
                                                   "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        registro->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        registro->setInt(QStringLiteral("CADASTRO"), codigo.toInt());
        registro->open();
        if (registro->isEmpty())
            registro.reset();
    }
    if (!registro) {
        f("REPRESENTANTE").setNull();
        f("NOME_REPRESENTANTE").setNull();
        f("TIPO_COMISSAO").setNull();
        f("COMISSAO").setDouble(0);
        comissaoZerada_ = true;
    } else {
        f("NOME_REPRESENTANTE").setValue(valorOuNulo(registro->field(QStringLiteral("NOME"))));
        bool geraComissao = true, geraDuplicata = false;
        if (lerNatureza(*trquery1, geraComissao, geraDuplicata) && !geraComissao) {
            f("COMISSAO").setDouble(0);
        } else if (codigo != representanteAnterior_) {
            f("COMISSAO").setDouble(registro->field(QStringLiteral("COMISSAO")).asDouble());
            f("TIPO_COMISSAO").setValue(valorOuNulo(registro->field(QStringLiteral("TIPO_COMISSAO"))));
        } else if (std::exchange(comissaoZerada_, false)) {
            // The invoice's own representative typed back after the field was
            // emptied takes back the percentage the invoice holds.
            f("COMISSAO").setDouble(comissaoAnterior_);
            f("TIPO_COMISSAO").setValue(tipoComissaoAnterior_);
        }
    }
    dsquery->reload();
}

void Tfrmmov_nota_fiscal_venda_alteracao::registroCarregado()
{
    edtserie->setText(SerieDocumento);
    const bool linha = registroExistente();
    auto anterior = [this, linha](const char* c) {
        return linha ? valorOuNulo(query1->field(QLatin1String(c))) : QVariant();
    };
    representanteAnterior_ = anterior("REPRESENTANTE");
    comissaoAnterior_ = anterior("COMISSAO").toDouble();
    tipoComissaoAnterior_ = anterior("TIPO_COMISSAO");
    comissaoZerada_ = false;
    centroCustoAnterior_ = anterior("CENTRO_CUSTO");
    planoContasAnterior_ = anterior("PLANO_CONTAS");
    QStringList endereco;
    for (const char* c : {"ENDERECO_CLIENTE", "NUMERO_ENDERECO_CLIENTE", "BAIRRO_CLIENTE", "CEP_CLIENTE",
                          "CIDADE_CLIENTE", "ESTADO_CLIENTE"}) {
        const QString t = textoNota(QLatin1String(c));
        if (!t.isEmpty())
            endereco << t;
    }
    lblendereco_cliente->setText(endereco.join(QLatin1Char(' ')));
    carregarItens();
}

void Tfrmmov_nota_fiscal_venda_alteracao::carregarItens()
{
    grdit_nota->setRowCount(0);
    const ChaveParcelas chave = chaveTitulos();
    if (chave.numero <= 0)
        return;
    db::Query q(*trquery1, QStringLiteral("SELECT SEQ, PRODUTO, DESCRICAO, UNIDADE, LOTE, QUANTIDADE, VALOR, TOTAL, "
                                          "PERCENTUAL_COMISSAO FROM IT_NOTA WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE "
                                          "AND NUMERO = :NUMERO ORDER BY SEQ"));
    q.setInt(QStringLiteral("EMPRESA"), chave.empresa);
    q.setInt(QStringLiteral("SERIE"), chave.serie);
    q.setInt(QStringLiteral("NUMERO"), chave.numero);
    q.open();
    for (; !q.eof(); q.next()) {
        const int linha = grdit_nota->rowCount();
        grdit_nota->insertRow(linha);
        for (int c = 0; c < 9; ++c) {
            const db::Field f = q.field(c);
            QString texto = f.asString().trimmed();
            if (!f.isNull() && c == 5)
                texto = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(f.asDouble(), 'f', 3);
            else if (!f.isNull() && (c == 6 || c == 7))
                texto = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(f.asDouble(), 'f', 2);
            grdit_nota->setItem(linha, c, new QTableWidgetItem(texto));
        }
    }
}

bool Tfrmmov_nota_fiscal_venda_alteracao::verificarCampos()
{
    dsquery->storeAll();
    const QString status = textoNota(QStringLiteral("STATUS"));
    if (status != StatusNotaAutorizada) {
        recusarStatus(status);
        return false;
    }
    if (query1->field(QStringLiteral("EMISSAO")).isNull()) {
        MensagemAtencao(QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."));
        focar(edtemissao);
        return false;
    }
    const auto exigir = [this](const QString& valor, const QString& rotulo, QWidget* campo) {
        if (!CampoTextoObrigatorio(valor, rotulo))
            return true;
        focar(campo);
        return false;
    };
    const QString plano = textoNota(QStringLiteral("PLANO_CONTAS"));
    if (!exigir(textoNota(QStringLiteral("REPRESENTANTE")), QStringLiteral("Representante da Nota Fiscal"),
                edtrepresentante->codeEdit()) ||
        !exigir(textoNota(QStringLiteral("TRANSPORTADORA")), QStringLiteral("Transportadora da Nota Fiscal"),
                edttransportadora) ||
        (ParametroAtivo(QStringLiteral("USA_CENTRO_CUSTO_FINANCEIRO")) &&
         !exigir(textoNota(QStringLiteral("CENTRO_CUSTO")), QStringLiteral("Centro de Custo da Nota Fiscal"),
                 edtcentro_custo->codeEdit())) ||
        !exigir(semConta(plano) ? QString() : plano, QStringLiteral("Plano de Contas da Nota Fiscal"),
                edtplano_contas->codeEdit()))
        return false;

    AlteracaoRepresentante a;
    a.representanteAnterior = representanteAnterior_.toInt();
    a.representante = textoNota(QStringLiteral("REPRESENTANTE")).toInt();
    a.comissaoAnterior = comissaoAnterior_;
    a.comissao = query1->field(QStringLiteral("COMISSAO")).asDouble();
    a.nomeRepresentante = textoNota(QStringLiteral("NOME_REPRESENTANTE"));
    if (a.representante == a.representanteAnterior && os::roundHalfAway(a.comissao, 3) ==
                                                           os::roundHalfAway(a.comissaoAnterior, 3))
        return true;
    const QString recusa = RecusaAlteracaoRepresentante(a, ContarComissoesEmpenhadas(*trquery1, chaveTitulos()));
    if (recusa.isEmpty())
        return true;
    MensagemAtencao(recusa);
    focar(edtrepresentante->codeEdit());
    return false;
}

void Tfrmmov_nota_fiscal_venda_alteracao::antesGravar()
{
    // The commission kind always follows the representative's register.
    QVariant tipo;
    const int representante = textoNota(QStringLiteral("REPRESENTANTE")).toInt();
    if (representante > 0) {
        db::Query q(*trquery1, QStringLiteral("SELECT TIPO_COMISSAO FROM REPRESENTANTE_VENDA WHERE EMPRESA = :EMPRESA "
                                              "AND CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CADASTRO"), representante);
        q.open();
        if (!q.isEmpty())
            tipo = valorOuNulo(q.field(0));
    }
    if (!query1->isEditing())
        query1->edit();
    query1->field(QStringLiteral("TIPO_COMISSAO")).setValue(tipo);
}

void Tfrmmov_nota_fiscal_venda_alteracao::gravarTitulos(db::Transaction& tr)
{
    const ChaveParcelas chave = chaveTitulos();
    const QVariant centro = valorOuNulo(query1->field(QStringLiteral("CENTRO_CUSTO")));
    const QVariant plano = valorOuNulo(query1->field(QStringLiteral("PLANO_CONTAS")));
    if (centro != centroCustoAnterior_)
        AlterarCentroCustoTitulos(tr, chave, centro);
    if (plano.toString() != planoContasAnterior_.toString())
        AlterarPlanoContasTitulos(tr, chave, plano);

    auto f = [this](const char* c) { return query1->field(QLatin1String(c)); };
    const QList<ItemComissaoAlteracaoNota> itens = LerItensComissaoAlteracao(tr, chave.empresa, chave.serie, chave.numero);
    percentualComissao_ = PercentualComissaoAlteracao(ParametroAtivo(QStringLiteral("UTILIZA_COMISSAO_PRODUTO")),
                                                      f("COMISSAO").asDouble(), f("TOTAL_PRODUTO").asDouble(), itens);
    NotaComissaoAlteracao nota;
    bool geraComissao = false;
    geraDuplicata_ = false;
    nota.naturezaExiste = lerNatureza(tr, geraComissao, geraDuplicata_);
    nota.naturezaGeraComissao = geraComissao;
    nota.tipoComissao = f("TIPO_COMISSAO").asString().trimmed();
    nota.representante = f("REPRESENTANTE").asInt();
    nota.total = f("TOTAL").asDouble();
    nota.comissaoReal = ComissaoRealAlteracao(f("TOTAL_PRODUTO").asDouble(), f("VALOR_DESCONTO").asDouble(),
                                              percentualComissao_, nota.total);
    // Only a change of the representative or his commission reaches the
    // titles: a save for anything else leaves every figure as it was.
    const bool comissaoAlterada =
        nota.representante != representanteAnterior_.toInt() ||
        os::roundHalfAway(f("COMISSAO").asDouble(), 3) != os::roundHalfAway(comissaoAnterior_, 3) ||
        nota.tipoComissao != tipoComissaoAnterior_.toString().trimmed();
    // Committed commissions stay as they are, as on the invoice's own instalments.
    if (comissaoAlterada && !VerificarComissaoEmpenhada(chave.documento, chave.numero, chave.serie, 0, chave.cliente))
        AtualizarComissoesAlteracao(tr, chave, nota, passoTitulo);
}

void Tfrmmov_nota_fiscal_venda_alteracao::aposGravar(const QVariant&)
{
    if (origemGravacao() == ui::Trigger::Button || origemGravacao() == ui::Trigger::Key)
        abrirVencimentos();
}

void Tfrmmov_nota_fiscal_venda_alteracao::abrirVencimentos()
{
    auto f = [this](const char* c) { return query1->field(QLatin1String(c)); };
    DocumentoVencimento d;
    d.chave = chaveTitulos();
    d.valorTotal = geraDuplicata_ ? f("TOTAL").asDouble() : 0.0;
    d.percentualComissao = percentualComissao_;
    d.emissao = f("EMISSAO").asDate();
    d.representante = f("REPRESENTANTE").asInt();
    d.planoContas = textoNota(QStringLiteral("PLANO_CONTAS"));
    d.centroCusto = f("CENTRO_CUSTO").asInt();
    d.instrucaoCobranca = f("INSTRUCAO_COBRANCA").asInt();
    if (d.instrucaoCobranca > 0) {
        db::Query q(*trquery1, QStringLiteral("SELECT SITUACAO_TITULO FROM INSTRUCAO_COBRANCA WHERE EMPRESA = :EMPRESA "
                                              "AND CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CADASTRO"), d.instrucaoCobranca);
        q.open();
        if (!q.isEmpty())
            d.situacaoTitulo = q.field(0).asInt();
    }
    d.referencia = QStringLiteral("NF ") + QString::number(d.chave.numero);
    d.notaPendente = false;
    {
        Tfrmmov_nota_fiscal_venda_vencimento vencimentos(d, this);
        ui::dialogService().execDialog(vencimentos);
    }
    TituloTelaAtiva = windowTitle();
}
