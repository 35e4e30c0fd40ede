#include "payables/umov_recibo_fornecedor.h"

#include "frames/dialogo_texto_registro.h"
#include "frames/dialogos.h"
#include "frames/formularios.h"
#include "frames/maiusculas_digitadas.h"
#include "frames/menu_principal.h"
#include "frames/relatorio_base.h"
#include "parties/campos_parte.h"
#include "parties/cnpj_cpf.h"
#include "payables/globais_pagar.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/report/preview.h"

#include <QPushButton>
#include <QTimer>

namespace {

DeclaracaoCadastro declaracaoReciboFornecedor()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("RECIBO_FORNECEDOR");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("REFERENCIA");
    d.descricaoObrigatoria = false;
    d.abreComConsulta = false;
    d.commitRetaining = true;
    d.tamanhoCodigo = 6;
    d.campos = {QStringLiteral("FORNECEDOR"),          QStringLiteral("NOME_FORNECEDOR"),
                QStringLiteral("ENDERECO_FORNECEDOR"), QStringLiteral("CIDADE_FORNECEDOR"),
                QStringLiteral("CNPJ_CPF_FORNECEDOR"), QStringLiteral("EMISSAO"),
                QStringLiteral("VALOR"),               QStringLiteral("REFERENCIA"),
                QStringLiteral("OBSERVACAO")};
    return d;
}

} // namespace

Tfrmmov_recibo_fornecedor::Tfrmmov_recibo_fornecedor(QWidget* parent)
    : TfrmReciboBase(QStringLiteral("frmmov_recibo_fornecedor"), QStringLiteral("Emissão de Recibo à Fornecedores..."),
                     declaracaoReciboFornecedor(),
                     {QStringLiteral("FORNECEDOR"), QStringLiteral("NOME_FORNECEDOR"), false, false}, parent)
{
    AbrirParametrosEmpresa();
    edtnumero = edtCadastro;
    lbCadastro->setText(QStringLiteral("Número"));

    CampoReferencia fornecedor;
    fornecedor.cadastro = cadastros::fornecedor();
    fornecedor.coluna = QStringLiteral("FORNECEDOR");
    fornecedor.rotulo = QStringLiteral("Fornecedor");
    fornecedor.aoSair = [this](const QVariant& c) { fornecedorSaiu(c); };
    fornecedor.aoEscolher = [this](const QVariant& c) { fornecedorSaiu(c); };
    edtfornecedor = adicionarReferencia(fornecedor);
    // The payee's name is the receipt's own column, typed or copied.
    edtfornecedor->descriptionEdit()->hide();
    edtnome_fornecedor = adicionarTexto(QStringLiteral("Razão Social / Nome do Fornecedor"),
                                        QStringLiteral("NOME_FORNECEDOR"));
    edtnome_fornecedor->setObjectName(QStringLiteral("edtnome_fornecedor"));
    edtendereco_fornecedor = adicionarTexto(QStringLiteral("Endereço"), QStringLiteral("ENDERECO_FORNECEDOR"));
    edtendereco_fornecedor->setObjectName(QStringLiteral("edtendereco_fornecedor"));
    CampoReferencia cidade;
    cidade.cadastro = cadastros::cidade();
    cidade.coluna = QStringLiteral("CIDADE_FORNECEDOR");
    cidade.rotulo = QStringLiteral("Cidade");
    cidade.textoPesquisaDescricao = false;
    edtcidade = adicionarReferencia(cidade);
    edtcnpj_cpf = adicionarTexto(QStringLiteral("CNPJ / CPF"), QStringLiteral("CNPJ_CPF_FORNECEDOR"),
                                 ui::CharCase::Normal);
    edtcnpj_cpf->setObjectName(QStringLiteral("edtcnpj_cpf"));
    // Masked or refused on leaving; a payee may be anyone, so no search.
    saidaCnpjCpf = new SaidaCampoCnpjCpf(*this, edtcnpj_cpf, QStringLiteral("CNPJ_CPF_FORNECEDOR"));
    edtemissao = adicionarTexto(QStringLiteral("Emissão"), QStringLiteral("EMISSAO"), ui::CharCase::Normal);
    DataDeHojeAoEntrar(*this, edtemissao, QStringLiteral("EMISSAO"));
    adicionarCamposRecibo();
    montar();
}

void Tfrmmov_recibo_fornecedor::iniciarRegistro()
{
    if (ValorDocumento <= 0) {
        limpar();
        return;
    }
    // Handed over by a title screen: made at once, waiting on "&Imprimir".
    const double valor = ValorDocumento;
    ValorDocumento = 0;
    DadosReciboFornecedor r;
    {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        r = CriarReciboFornecedor(tr, FornecedorAtual, valor, ReferenciaDocumento, HojeEstacao());
        tr.commit();
    }
    GravarLogSistema(UsuarioAtual, TelaAtual,
                     r.referencia + QStringLiteral(" ( ") + QString::number(r.numero) + QStringLiteral(" )"),
                     QStringLiteral("Inclusão"),
                     r.nomeFornecedor + QStringLiteral(" ( ") + QString::number(r.fornecedor) + QStringLiteral(" )"));
    carregar(r.numero);
    QTimer::singleShot(0, btnImprimir, [b = btnImprimir] { b->setFocus(); });
}

void Tfrmmov_recibo_fornecedor::fornecedorSaiu(const QVariant& codigo)
{
    std::optional<DadosReciboFornecedor> f;
    {
        db::Transaction tr(dm->Interbase);
        f = DadosFornecedorRecibo(tr, codigo.toInt());
        tr.commit();
    }
    if (!query1->isEditing())
        query1->edit();
    if (!f)
        query1->field(QStringLiteral("FORNECEDOR")).setNull();
    query1->field(QStringLiteral("NOME_FORNECEDOR")).setValue(f ? QVariant(f->nomeFornecedor) : QVariant());
    query1->field(QStringLiteral("ENDERECO_FORNECEDOR")).setValue(f ? QVariant(f->enderecoFornecedor) : QVariant());
    query1->field(QStringLiteral("CIDADE_FORNECEDOR"))
        .setValue(f ? db::codeOrNull(f->cidadeFornecedor) : QVariant());
    query1->field(QStringLiteral("CNPJ_CPF_FORNECEDOR")).setValue(f ? QVariant(f->cnpjCpfFornecedor) : QVariant());
    dsquery->reload();
}

bool Tfrmmov_recibo_fornecedor::verificarCampos()
{
    dsquery->storeAll();
    if (CampoTextoObrigatorio(query1->field(QStringLiteral("NOME_FORNECEDOR")).asString().trimmed(),
                              QStringLiteral("Fornecedor do Recibo"))) {
        FocarNaPagina(edtfornecedor);
        return false;
    }
    const db::Field emissao = query1->field(QStringLiteral("EMISSAO"));
    if (emissao.isNull() || !emissao.asDate().isValid()) {
        MensagemAtencao(QStringLiteral("Data da Emissão do Recibo não Informado ou Inválido. Verifique..."));
        FocarNaPagina(edtemissao);
        return false;
    }
    return conferirValorReferencia(true);
}

void Tfrmmov_recibo_fornecedor::imprimirRecibo(int numero)
{
    std::optional<DadosReciboFornecedor> r;
    {
        db::Transaction tr(dm->Interbase);
        r = LerReciboFornecedor(tr, numero);
        tr.commit();
    }
    if (!r) {
        MensagemAtencao(QStringLiteral("Recibo do Fornecedor não Informado ou Inexistente. Verifique..."));
        FocarNaPagina(edtnumero);
        return;
    }
    const int copias = PerguntarQuantidadeCopias(QStringLiteral("Desejas Imprimir o Recibo do Fornecedor ?"),
                                                 QStringLiteral("Vias.:"));
    if (copias <= 0)
        return;
    RestaurarTelaAtiva restaurar{windowTitle()};
    const int destino = escolherDestino();
    if (destino < 1 || destino > 3)
        return;
    AbrirParametrosEmpresa();
    // Two copies print the page with two receipts; any other count one receipt.
    ReciboFornecedor recibo(*r, copias == 2);
    if (aoImprimir)
        aoImprimir(recibo);
    SaidaRelatorio(recibo.relatorio(), destino, this);
    report::closeAllPreviews();
}
