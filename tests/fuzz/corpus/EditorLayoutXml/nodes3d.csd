<GameFile><PropertyGroup Version="3.10.0.0"/><Content ctype="x"><Content>
      <ObjectData Name="Root" ctype="GameNodeObjectData"><Children>
        <AbstractNodeData Name="n" ctype="Node3DObjectData" CameraFlagMode="2" ActionTag="3" UserData="u">
          <Position3D X="1" Y="2" Z="3"/><Rotation3D Y="90"/><Scale3D X="1" Y="1" Z="1"/><CColor R="9"/></AbstractNodeData>
        <AbstractNodeData Name="m" ctype="Sprite3DObjectData" RunAction3D="True" IsFlipped="True" LightFlag="LIGHT1">
          <FileData Type="Normal" Path="cube.r3t"/></AbstractNodeData>
        <AbstractNodeData Name="d" ctype="Light3DObjectData" Type="DIRECTIONAL" Flag="LIGHT0"/>
        <AbstractNodeData Name="p" ctype="Light3DObjectData" Type="POINT" Range="7" Intensity="2"/>
        <AbstractNodeData Name="s" ctype="Light3DObjectData" Type="SPOT" OuterAngle="45" Enable="False"/>
        <AbstractNodeData Name="a" ctype="Light3DObjectData" Type="AMBIENT"/>
        <AbstractNodeData Name="c" ctype="UserCameraObjectData" Fov="50" UserCameraFlagMode="USER1" SkyBoxEnabled="True">
          <ClipPlane X="1" Y="90"/><LeftImage Type="Normal" Path="l.png"/><BackImage Type="PlistSubImage" Path="b" Plist="s.plist"/>
        </AbstractNodeData>
      </Children></ObjectData></Content></Content></GameFile>