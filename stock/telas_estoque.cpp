#include "stock/atualizacao_controle_operacao.h"
#include "stock/ucons_controle_operacao_mercadoria.h"
#include "stock/ucons_controle_operacao_mercadoria_nota_fiscal_entrada.h"
#include "stock/ucons_controle_operacao_mercadoria_nota_fiscal_saida.h"
#include "stock/umov_controle_operacao_mercadoria_baixa.h"
#include "stock/umov_registro_operacao_mercadoria.h"
#include "stock/telas_estoque.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "parties/campos_parte.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "stock/umov_baixa_estoque_produto.h"
#include "stock/umov_entrada_estoque_material.h"
#include "stock/umov_inventario.h"
#include "stock/umov_movimentacao_estoque.h"
#include "stock/ucons_estoque_produto_grade.h"
#include "stock/ucons_requisicao_materiais_cliente.h"
#include "stock/umov_requisicao_materiais_cliente.h"
#include "stock/ucad_equipamento.h"
#include "stock/ucons_equipamento.h"
#include "stock/ucons_requisicao_materiais.h"
#include "stock/umov_acerto_estoque_materia_prima.h"
#include "stock/umov_entrada_estoque_produto.h"
#include "stock/umov_requisicao_materiais.h"

DeclaracaoCadastro DeclaracaoCabecalhoEstoque(const QString& tabela, const QStringList& campos,
                                              const QString& mensagemNumeroEmUso)
{
    AbrirParametrosEmpresa();
    DeclaracaoCadastro d;
    d.tabela = tabela;
    d.chave = QStringLiteral("NUMERO");
    d.descricao.clear();
    d.campos = campos;
    d.commitRetaining = true;
    d.abreComConsulta = false;
    d.novoRegistroSomentePeloBotao = true;
    d.legendaLimpar = QStringLiteral("Limpar");
    d.rotuloCodigoObrigatorio = QStringLiteral("Número");
    d.mensagemCodigoEmUso = mensagemNumeroEmUso;
    return d;
}

DeclaracaoCadastro DeclaracaoCabecalhoRequisicao(const QString& tabela, const QStringList& campos,
                                                 const QString& classeConsulta, const QString& indiceEmissao)
{
    DeclaracaoCadastro d = DeclaracaoCabecalhoEstoque(
        tabela, campos, QStringLiteral("O número %1 já estava em uso. A requisição foi gravada com o número %2."));
    d.padroes = {{QStringLiteral("STATUS"), QStringLiteral("Pendente")}};
    d.classeConsulta = classeConsulta;
    d.indiceNome = indiceEmissao;
    d.textoPesquisaDescricao = false;
    d.modoPesquisa = QStringLiteral("s");
    return d;
}

void PerguntarFinalizacaoRequisicao(TfrmCadastroBase& tela, const QString& pergunta)
{
    db::EditableDataset& r = *tela.query1;
    const bool doUsuario = tela.origemGravacao() == ui::Trigger::Button || tela.origemGravacao() == ui::Trigger::Key;
    if (!doUsuario || r.state() == db::DatasetState::Insert ||
        r.field(QStringLiteral("STATUS")).asString() == QStringLiteral("Concluído") || !Confirmar(pergunta))
        return;
    if (!r.isEditing())
        r.edit();
    r.field(QStringLiteral("STATUS")).setString(QStringLiteral("Concluído"));
}

QString ObservacaoPessoa(const ui::DataCodeEdit* campo, const QVariant& codigo)
{
    return campo->descriptionEdit()->text().trimmed() + QStringLiteral(" ( ") + codigo.toString() +
           QStringLiteral(" )");
}

ui::DataLineEdit* AdicionarEmissao(TfrmMovimentoBase& tela)
{
    ui::DataLineEdit* e = tela.adicionarTexto(QStringLiteral("Emissão"), QStringLiteral("EMISSAO"));
    e->setObjectName(QStringLiteral("edtemissao"));
    e->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    e->setMaximumWidth(90);
    DataDeHojeAoEntrar(tela, e, QStringLiteral("EMISSAO"));
    return e;
}

ui::DataCodeEdit* AdicionarFuncionario(TfrmMovimentoBase& tela)
{
    CampoReferencia f;
    f.cadastro = cadastros::funcionario();
    f.coluna = QStringLiteral("FUNCIONARIO");
    f.rotulo = QStringLiteral("Funcionário");
    ui::DataCodeEdit* e = tela.adicionarReferencia(f);
    e->setObjectName(QStringLiteral("edtfuncionario"));
    tela.exigirTexto(e, QStringLiteral("Funcionário"), QStringLiteral("FUNCIONARIO"));
    return e;
}

void RegistrarTelasStock()
{
    RegistrarAtualizacaoStock();
    RegistrarBaixaOperacaoMercadoria();
    RegistrarFormulario<Tfrmcons_controle_operacao_mercadoria>(
        QStringLiteral("Tfrmcons_controle_operacao_mercadoria"));
    RegistrarFormulario<Tfrmcons_controle_operacao_mercadoria_nota_fiscal_entrada>(
        QStringLiteral("Tfrmcons_controle_operacao_mercadoria_nota_fiscal_entrada"));
    RegistrarFormulario<Tfrmcons_controle_operacao_mercadoria_nota_fiscal_saida>(
        QStringLiteral("Tfrmcons_controle_operacao_mercadoria_nota_fiscal_saida"));
    RegistrarFormulario<Tfrmmov_nota_fiscal_compra_registro_operacao_mercadoria>(
        QStringLiteral("Tfrmmov_nota_fiscal_compra_registro_operacao_mercadoria"));
    RegistrarFormulario<Tfrmmov_nota_fiscal_venda_registro_operacao_mercadoria>(
        QStringLiteral("Tfrmmov_nota_fiscal_venda_registro_operacao_mercadoria"));
    RegistrarFormulario<Tfrmmov_baixa_estoque_produto>(QStringLiteral("Tfrmmov_baixa_estoque_produto"));
    RegistrarFormulario<Tfrmmov_entrada_estoque_material>(QStringLiteral("Tfrmmov_entrada_estoque_material"));
    RegistrarFormulario<Tfrmmov_requisicao_materiais_cliente>(
        QStringLiteral("Tfrmmov_requisicao_materiais_cliente"));
    RegistrarFormulario<Tfrmcons_requisicao_materiais_cliente>(
        QStringLiteral("Tfrmcons_requisicao_materiais_cliente"));
    RegistrarFormulario<Tfrmmov_inventario>(QStringLiteral("Tfrmmov_inventario"));
    RegistrarFormulario<Tfrmcons_inventario>(QStringLiteral("Tfrmcons_inventario"));
    RegistrarFormulario<Tfrmcons_estoque_produto_grade>(QStringLiteral("Tfrmcons_estoque_produto_grade"));
    RegistrarFormulario<Tfrmmov_movimentacao_estoque>(QStringLiteral("Tfrmmov_movimentacao_estoque"));
    RegistrarFormulario<Tfrmmov_movimentacao_estoque_conferencia>(
        QStringLiteral("Tfrmmov_movimentacao_estoque_conferencia"));
    RegistrarFormulario<Tfrmmov_requisicao_materiais>(QStringLiteral("Tfrmmov_requisicao_materiais"));
    RegistrarFormulario<Tfrmcons_requisicao_materiais>(QStringLiteral("Tfrmcons_requisicao_materiais"));
    RegistrarFormulario<Tfrmcad_equipamento>(QStringLiteral("Tfrmcad_equipamento"));
    RegistrarFormulario<Tfrmcons_equipamento>(QStringLiteral("Tfrmcons_equipamento"));
    RegistrarFormulario<Tfrmmov_acerto_estoque_materia_prima>(QStringLiteral("Tfrmmov_acerto_estoque_materia_prima"));
    RegistrarFormulario<Tfrmmov_entrada_estoque_produto>(QStringLiteral("Tfrmmov_entrada_estoque_produto"));
}
