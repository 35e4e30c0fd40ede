#include "maintenance/dialogos_manutencao.h"

#include "frames/formularios.h"
#include "services/mensagens.h"

#include <QString>

bool VerificarAcessoNaPrimeiraVez(QWidget* tela, bool& verificado)
{
    if (verificado)
        return false;
    verificado = true;
    return VerificarAcessoAoMostrar(tela);
}

bool SomenteAdministrador(QWidget* tela, bool administrador, const QString& mensagem)
{
    if (administrador)
        return true;
    MensagemAtencao(mensagem);
    RecusarTela(tela);
    return false;
}
