#include "stock/umov_requisicao_materiais_cliente.h"

#include "frames/cadastros.h"
#include "services/globais.h"
#include "services/udm.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "stock/campos_estoque.h"
#include "services/mensagem_programas.h"
#include "stock/impressao_estoque.h"
#include "stock/regras_estoque.h"
#include "stock/telas_estoque.h"

#include <QPushButton>

namespace {

const QString tituloRequisicao = QStringLiteral("Requisição de Materiais por Cliente...");

DeclaracaoCadastro declaracaoRequisicao()
{
    // TOTAL follows the items: only their saves write it.
    return DeclaracaoCabecalhoRequisicao(QStringLiteral("REQUISICAO_MATERIAL_CLIENTE"),
                                         {QStringLiteral("EMISSAO"), QStringLiteral("CLIENTE"), QStringLiteral("STATUS"),
                                          QStringLiteral("EQUIPAMENTO")},
                                         QStringLiteral("Tfrmcons_requisicao_materiais_cliente"),
                                         QStringLiteral("IDXEMISSAO_REQUISICAO_MAT_CLI"));
}

DeclaracaoMovimento movimentoRequisicao()
{
    DeclaracaoMovimento m = DeclaracaoRequisicaoCliente();
    if (ParametroAtivo(QStringLiteral("UTILIZA_REFERENCIA")))
        m.colunaCodigo = QStringLiteral("REFERENCIA");
    m.colunasPuladas = {QStringLiteral("DESCRICAO"), QStringLiteral("UNIDADE_CONSUMO"), QStringLiteral("TOTAL")};
    return m;
}

} // namespace

Tfrmmov_requisicao_materiais_cliente::Tfrmmov_requisicao_materiais_cliente(QWidget* parent)
    : TfrmMovimentoBase(QStringLiteral("frmmov_requisicao_materiais_cliente"), tituloRequisicao, declaracaoRequisicao(),
                        movimentoRequisicao(), parent)
{
    lbCadastro->setText(QStringLiteral("Número"));
    CampoReferencia cliente;
    cliente.cadastro = cadastros::cliente();
    cliente.coluna = QStringLiteral("CLIENTE");
    cliente.rotulo = QStringLiteral("Cliente");
    edtcliente = adicionarReferencia(cliente);
    edtcliente->setObjectName(QStringLiteral("edtcliente"));
    exigirTexto(edtcliente, QStringLiteral("Cliente"), QStringLiteral("CLIENTE"));
    edtemissao = AdicionarEmissao(*this);
    exigirData(edtemissao, QStringLiteral("EMISSAO"),
               QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."));
    edtstatus = adicionarTexto(QStringLiteral("Status"), QStringLiteral("STATUS"), ui::CharCase::Normal);
    edtstatus->setObjectName(QStringLiteral("edtstatus"));
    edtstatus->setReadOnly(true);
    edtstatus->setFocusPolicy(Qt::NoFocus);
    edtequipamento = adicionarTexto(QStringLiteral("Equipamento"), QStringLiteral("EQUIPAMENTO"));
    edtequipamento->setObjectName(QStringLiteral("edtequipamento"));
    edtequipamento->setMaxLength(50);
    const bool equipamento = ParametroAtivo(QStringLiteral("USA_EQUIP_REQUISICAO_CLIENTE"));
    edtequipamento->setEnabled(equipamento);
    edtequipamento->setVisible(equipamento);
    if (QWidget* r = RotuloDoCampo(edtequipamento))
        r->setVisible(equipamento);
    montar();

    dbrequisicao = grade;
    dbrequisicao->setObjectName(QStringLiteral("dbrequisicao"));
    const bool referencia = ParametroAtivo(QStringLiteral("UTILIZA_REFERENCIA"));
    const QString colunaCodigo = movimento().colunaCodigo;
    const QList<ui::ColumnSpec> colunas{
        {colunaCodigo, referencia ? QStringLiteral("Referência") : QStringLiteral("Código"), referencia ? 90 : 55, {},
         {}, {}, {}, false, ui::CharCase::Upper},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Material"), referencia ? 237 : 272, {}, {}, {}, {},
         false, ui::CharCase::Upper},
        {QStringLiteral("UNIDADE_CONSUMO"), QStringLiteral("UN"), 30, Qt::AlignCenter, {}, {}, {}, true},
        {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 70, {}, QStringLiteral(",0.000"),
         QStringLiteral("0.000")},
        {QStringLiteral("PRECO"), QStringLiteral("Preço"), 70, {}, QStringLiteral(",0.00"), QStringLiteral("0.00")},
        {QStringLiteral("TOTAL"), QStringLiteral("Total"), 70, {}, QStringLiteral(",0.00"), {}, {}, true},
    };
    CamposItemGrade campos;
    campos.produto = QStringLiteral("MATERIA_PRIMA");
    campos.referencia = QStringLiteral("REFERENCIA");
    campos.descricao = QStringLiteral("DESCRICAO");
    campos.unidade = QStringLiteral("UNIDADE_CONSUMO");
    campos.preco = QStringLiteral("PRECO");
    const ModoIdentificacao modo = referencia ? ModoIdentificacao::Referencia : ModoIdentificacao::Codigo;
    dbrequisicao->dados.setTextSetter(colunaCodigo, [this, modo, campos, colunaCodigo](db::Field, const QString& t) {
        const ItemIdentificado item =
            IdentificarItemMovimento(*trquery1, EmpresaAtual, modo, t, TipoItemExigido::Material);
        PreencherItemGrade(dbrequisicao->dados, item, campos);
        return dbrequisicao->dados.field(colunaCodigo).value();
    });
    // The generic material (code 1) takes the description typed on each
    // item; any other keeps its own.
    const auto generico = [this] { return dbrequisicao->dados.field(QStringLiteral("MATERIA_PRIMA")).asInt() == 1; };
    dbrequisicao->dados.setTextSetter(QStringLiteral("DESCRICAO"), [this, generico](db::Field, const QString& t) {
        return generico() ? QVariant(t.toUpper()) : dbrequisicao->dados.field(QStringLiteral("DESCRICAO")).value();
    });
    montarGrade(colunas);
    dbrequisicao->colunaLiberada = [generico](const QString& campo) {
        return campo == QLatin1String("DESCRICAO") && generico();
    };
    dbrequisicao->colunaCodigo(colunaCodigo, [this] { return PesquisarMaterialGrade(windowTitle()); },
                               CadastroDaColuna(QStringLiteral("Tfrmcad_materia_prima"), tituloRequisicao));
    // Leaving the quantity or the price shows the item's total at once.
    dbrequisicao->aoSairColuna = [this](const QString& campo) {
        auto& d = dbrequisicao->dados;
        if ((campo == QLatin1String("QUANTIDADE") || campo == QLatin1String("PRECO")) && d.isEditing()) {
            const auto valor = [&d](const char* c) {
                const db::Field f = d.field(QString::fromLatin1(c));
                return f.asDouble();
            };
            d.field(QStringLiteral("TOTAL")).setDouble(TotalItemRequisicaoCliente(valor("PRECO"), valor("QUANTIDADE")));
        }
        return true;
    };
    btnimprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"), btnExcluir);
    connect(btnimprimir, &QPushButton::clicked, this, [this] { btnimprimirClick(); });
}

void Tfrmmov_requisicao_materiais_cliente::btnimprimirClick()
{
    if (!GravarAntesDaGrade(*this))
        return;
    imprimir(numeroDocumento());
}

void Tfrmmov_requisicao_materiais_cliente::aposGravar(const QVariant& numero)
{
    // A save of the user's own "Gravar" prints before the next requisition.
    if (origemGravacao() == ui::Trigger::Button || origemGravacao() == ui::Trigger::Key)
        imprimir(numero.toInt());
}

void Tfrmmov_requisicao_materiais_cliente::imprimir(int numero)
{
    NumeroDocumento = numero;
    if (!Confirmar(QStringLiteral("Desejas Imprimir a Requisição de Materiais ? ")))
        return;
    ImpressaoRequisicaoCliente ficha(EmpresaAtual, numero, ParametroAtivo(QStringLiteral("USA_EQUIP_REQUISICAO_CLIENTE")));
    const QString email = ficha.encontrado() ? LerEmailCliente(*trquery1, EmpresaAtual, ficha.valor(QStringLiteral("CLIENTE")).toInt())
                                             : QString();
    ImprimirDocumentoEstoque(ficha, true, QStringLiteral("Requisicao_"), QStringLiteral("Requisição de Materiais"),
                             {email}, this);
}

RegrasItemMovimento Tfrmmov_requisicao_materiais_cliente::regrasItem()
{
    return RegrasRequisicaoCliente(ParametrosRequisicaoClienteAtual());
}

QString Tfrmmov_requisicao_materiais_cliente::observacaoMovimento() const
{
    return ObservacaoPessoa(edtcliente, query1->field(QStringLiteral("CLIENTE")).value());
}

void Tfrmmov_requisicao_materiais_cliente::valoresPadrao(db::RecordSet& r)
{
    r.field(QStringLiteral("EMISSAO")).setDate(HojeEstacao());
}

void Tfrmmov_requisicao_materiais_cliente::antesGravar()
{
    TfrmMovimentoBase::antesGravar();
    PerguntarFinalizacaoRequisicao(*this, QStringLiteral("Desejas Finalizar a Requisição de Materiais do Cliente ?"));
}
