#include "printing/ucad_modelo_etiqueta.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "services/globais.h"

#include <QCheckBox>

namespace {

DeclaracaoCadastro declaracaoModeloEtiqueta()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("MODELO_ETIQUETA");
    d.rotuloDescricao = QStringLiteral("Descrição do Modelo das Etiquetas");
    d.classeConsulta = QStringLiteral("Tfrmcons_modelo_etiqueta");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_MODELO_ETIQUETA");
    d.campos = {QStringLiteral("DESCRICAO"), QStringLiteral("COLUNA_ETIQUETA"), QStringLiteral("PORTA_COMUNICACAO"),
                QStringLiteral("INATIVO")};
    d.padroes = {{QStringLiteral("INATIVO"), QStringLiteral("1")}};
    return d;
}

} // namespace

Tfrmcad_modelo_etiqueta::Tfrmcad_modelo_etiqueta(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_modelo_etiqueta"), QStringLiteral("Cadastro do Modelo de Etiquetas"),
                       declaracaoModeloEtiqueta(), parent)
{
    edtdescricao->setMaximumLength(50);
    edtcoluna = adicionarTexto(QStringLiteral("Colunas"), QStringLiteral("COLUNA_ETIQUETA"), ui::CharCase::Normal);
    edtcoluna->setObjectName(QStringLiteral("edtcoluna"));
    edtcoluna->setDisplayFormat(QStringLiteral("0"));
    edtcoluna->setEditFormat(QStringLiteral("0"));
    // The port is kept as typed: device and file names are case-sensitive here.
    edtporta_comunicacao = adicionarTexto(QStringLiteral("Porta de Comunicação"), QStringLiteral("PORTA_COMUNICACAO"),
                                          ui::CharCase::Normal);
    edtporta_comunicacao->setObjectName(QStringLiteral("edtporta_comunicacao"));
    edtporta_comunicacao->setMaximumLength(50);
    cbinativo = adicionarMarcador(QStringLiteral("Inativo"), QStringLiteral("INATIVO"));
    cbinativo->setObjectName(QStringLiteral("cbinativo"));
    exigirValor(edtcoluna, QStringLiteral("Coluna das Etiquetas"), QStringLiteral("COLUNA_ETIQUETA"));
    exigirTexto(edtporta_comunicacao, QStringLiteral("Porta de Comunicação"), QStringLiteral("PORTA_COMUNICACAO"));
    montar();
}

Tfrmcons_modelo_etiqueta::Tfrmcons_modelo_etiqueta(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_modelo_etiqueta"), [] {
          DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("MODELO_ETIQUETA"));
          d.titulo = QStringLiteral("Consulta dos Modelos de Etiquetas...");
          d.colunas[1].titulo = QStringLiteral("Descrição do Modelo das Etiquetas");
          return d;
      }(), parent)
{
    // Ticking the order stores the lookup's caption again as the active screen's.
    connect(cbordem, &QCheckBox::clicked, this, [this] { TituloTelaAtiva = windowTitle(); });
}

int ConsultarModeloEtiquetaTela()
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = QStringLiteral("IDXDESCRICAO_MODELO_ETIQUETA");
    const RespostaPesquisa r = Pesquisar(pedido, [] {
        AbrirFormulario(QStringLiteral("Tfrmcons_modelo_etiqueta"), nullptr, true);
    });
    return r.escolheu() ? r.codigo : 0;
}
