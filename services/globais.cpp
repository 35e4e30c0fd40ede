#include "services/globais.h"

#include "services/globais_vendas.h"
#include "services/programas_companheiros.h"
#include "services/repeticao.h"

void ReiniciarGlobais()
{
    EmpresaAtual = 0;
    NomeEmpresa.clear();
    UsuarioAtual = 0;
    EmpresaLogin = 0;
    UsuariosComprovados.clear();
    LoginUsuario.clear();
    NomeUsuario.clear();
    UsuarioAdministrador = false;
    TelaAtual = 0;
    TituloTelaAtiva.clear();
    PastaServidor.clear();
    VersaoCompilacao.clear();
    EstacaoCliente.clear();
    CaminhoServidorLinux.clear();
    PortaServidor.clear();
    PortaImpressora1.clear();
    PortaImpressora2.clear();
    PortaImpressora3.clear();
    MapeamentoPortasEstacao.clear();
    UsuarioPadrao.clear();
    BibliotecaSsl.clear();
    ReferenciaLog.clear();
    ObservacaoLog.clear();
    StatusLog.clear();
    ContaAtual = 0;
    ExtensoLinha1.clear();
    ExtensoLinha2.clear();
    DiaGlobal = MesGlobal = AnoGlobal = 0;
    ReiniciarEsperaRegistro();
    ReiniciarGlobaisVendas();
    EsquecerEmpresasCompanheiros();
}

void ReiniciarGlobaisImpressao()
{
    DestinoImpressao = 0;
    ImpressaoDos = 0;
    TipoPapel = 9;
    QuantidadeCopias = 0;
}
